/*
 * Keeps a 0..255 response curve both as a float table and as control points every 32 entries, the
 * last at 255. A shape from -1 to 1 sets the points by an exponential or logarithmic formula. A
 * free curve uses spline or linear mode. Recompute draws the table from the points, while SetTable
 * and SetTableValue carry table values into the points. Code and FromCode map the state to one
 * number: 0 to 10 for shapes, mode plus 16 otherwise.
 */
#include "CurveData.h"

#include <algorithm>
#include <cmath>

namespace {
// floor(v + 0.5): halves go up, as the device's own tables are rounded.
int RoundHalfUp(double v)
{
    return int(std::floor(v + 0.5));
}

// Natural spline system for the inner points 1..7, solved by forward elimination and back
// substitution. The system is diagonally dominant (h > 0), so no pivoting is needed.
// Coefficients and results are kept in single precision like the table itself.
void SolveTridiagonal(std::array<float, 8> &sub, std::array<float, 8> &diag,
                      const std::array<float, 8> &super, std::array<float, 8> &rhs,
                      std::array<float, 9> &m)
{
    // Forward elimination clears the sub-diagonal, then back substitution runs from the last inner
    // point. m[0] and m[8] are never written and keep the caller's zeros, which makes the spline
    // natural.
    for (int k = 2; k <= 7; ++k) {
        const double factor = double(sub[k]) / double(diag[k - 1]);
        diag[k] = float(double(diag[k]) - factor * double(super[k - 1]));
        rhs[k] = float(double(rhs[k]) - factor * double(rhs[k - 1]));
    }
    m[7] = float(double(rhs[7]) / double(diag[7]));
    for (int k = 6; k >= 1; --k)
        m[k] = float((double(rhs[k]) - double(super[k]) * double(m[k + 1])) / double(diag[k]));
}
} // namespace

CurveData::CurveData(QObject *parent) : QObject(parent)
{
    for (int i = 0; i < TableSize; ++i)
        table[i] = float(i);
    // Shape 0 puts every point on y = x. The spline through those collinear points has all second
    // derivatives 0, so the table keeps its identity values.
    SetShape(0.0f);
}

void CurveData::SetShape(float s)
{
    // Written as a negated range test so that NaN is refused too.
    if (!(s >= -1.0f && s <= 1.0f))
        return;
    isShape = true;
    mode = Spline;
    shape = s;
    PointsFromShape(s);
    Recompute();
}

int CurveData::ExpShapeValue(int x, float p)
{
    const double t = std::min(double(x) / 255.0, 1.0);
    // q = (10^(p*t) - 1) / (10^p - 1) runs from 0 to 1. With p = 1 and x = 128, t is about 0.502
    // and q about 0.242, giving 62.
    const float q =
        float((std::pow(10.0, double(p) * t) - 1.0) / (std::pow(10.0, double(p)) - 1.0));
    return RoundHalfUp(double(q) * 255.0);
}

int CurveData::LogShapeValue(int x, float p)
{
    const double t = std::min(double(x) / 255.0, 1.0);
    // The mirrored curve: with p = 1 and x = 128, log10(9*0.502 + 1) is about 0.742, giving 189.
    const float q = float(std::log10((std::pow(10.0, double(p)) - 1.0) * t + 1.0) / double(p));
    return RoundHalfUp(double(q) * 255.0);
}

void CurveData::PointsFromShape(float s)
{
    for (int i = 0; i < PointCount; ++i) {
        int x = 32 * i;
        int y = x;
        if (s > 0.0f)
            y = ExpShapeValue(x, s);
        else if (s < 0.0f)
            y = LogShapeValue(x, -s);
        // A point at x = 256 is stored at 255. Because t is capped at 1, its y comes out 255 as
        // well.
        points[i] = {x > 254 ? 255 : x, y > 254 ? 255 : y};
    }
}

void CurveData::PointsFromTable()
{
    // Table values may exceed 255 by a fraction (curve 3 carries 8 fraction bits); the
    // points stay inside 0..255 all the same.
    auto y = [this](int entry) { return std::clamp(RoundHalfUp(double(table[entry])), 0, 255); };
    for (int i = 0; i < PointCount - 1; ++i)
        points[i] = {32 * i, y(32 * i)};
    points[PointCount - 1] = {255, y(255)};
}

void CurveData::Recompute()
{
    std::array<float, 9> X{}, Y{}, h{}, M{};
    for (int i = 0; i < PointCount; ++i) {
        X[i] = float(points[i].x);
        Y[i] = float(points[i].y);
    }
    for (int i = 1; i < PointCount; ++i)
        h[i] = float(double(X[i]) - double(X[i - 1]));

    if (mode == Spline) {
        std::array<float, 8> sub{}, diag{}, super{}, rhs{};
        for (int k = 1; k <= 7; ++k) {
            sub[k] = float(double(h[k]) / 6.0);
            diag[k] = float((double(h[k]) + double(h[k + 1])) / 3.0);
            super[k] = float(double(h[k + 1]) / 6.0);
            rhs[k] = float((double(Y[k + 1]) - double(Y[k])) / double(h[k + 1]) -
                           (double(Y[k]) - double(Y[k - 1])) / double(h[k]));
        }
        SolveTridiagonal(sub, diag, super, rhs, M);
    }

    table[0] = Y[0];
    for (int i = 1; i < PointCount; ++i) {
        // Each segment fills the 32 entries after its left point; the last one takes 31 so that it
        // ends on entry 255.
        const int n = (i == PointCount - 1) ? 31 : 32;
        const double hi = h[i];
        const double m0 = double(M[i - 1]) / 6.0;
        const double m1 = double(M[i]) / 6.0;
        for (int j = 1; j <= n; ++j) {
            const double d = hi * j / n;
            const double u = hi - d;
            // The cubic of one spline segment, in terms of the distances d and u to its two ends.
            // With M all zero it reduces to (u*Y0 + d*Y1)/h, so points (0,0) and (32,64) give 32
            // at entry 16.
            double s = (u * (double(Y[i - 1]) - m0 * (2.0 * hi - d) * d) +
                        d * (double(Y[i]) - m1 * u * (hi + d))) /
                       hi;
            // A spline can overshoot between points; clamping keeps the table within 0 to 255.
            s = std::clamp(s, 0.0, 255.0);
            table[32 * (i - 1) + j] = float(s);
        }
    }
}

void CurveData::SetMode(int newMode)
{
    // Any mode other than Spline leaves M at zero, which yields straight lines.
    mode = newMode;
    Recompute();
}

void CurveData::SetPointValue(int point, int y)
{
    if (point < 0 || point >= PointCount || y < 0 || y > 255)
        return;
    points[point].y = y;
    Recompute();
}

void CurveData::SetTable(const std::array<float, TableSize> &values)
{
    table = values;
    PointsFromTable();
}

void CurveData::SetTableValue(int entry, float value)
{
    if (entry < 0 || entry >= TableSize || !(value >= 0.0f && value <= 255.0f))
        return;
    table[entry] = value;
    // An entry on a point's position carries its value into that point, and entry 255 feeds the
    // last point. The table is not recomputed, so an entry edited by hand stays as written.
    if (entry % 32 == 0)
        points[entry / 32].y = RoundHalfUp(double(value));
    else if (entry == 255)
        points[PointCount - 1].y = RoundHalfUp(double(value));
}

void CurveData::AddToTableEntry(int entry, float amount)
{
    // Unlike SetTableValue, the sum is not range-checked and the points are left alone.
    if (entry >= 0 && entry < TableSize)
        table[entry] += amount;
}

int CurveData::Code() const
{
    // Shapes -1 to 1 map to codes 0 to 10: shape 0.4 gives (1.4)*5 = 7, and FromCode turns 7 back
    // into 0.4.
    if (isShape)
        return RoundHalfUp((double(shape) + 1.0) * 5.0);
    return mode + 16;
}

void CurveData::FromCode(int code)
{
    if (code >= 0 && code <= 10) {
        isShape = true;
        mode = Spline;
        shape = float(code) / 5.0f - 1.0f;
    } else if (code == CodeSpline || code == CodeLinear) {
        isShape = false;
        shape = 0.0f;
        mode = code - 16;
    }
}

CurveData *CurveData::Clone() const
{
    auto *copy = new CurveData;
    if (isShape) {
        copy->SetShape(shape);
        return copy;
    }
    copy->isShape = false;
    // SetMode redraws the copy's table from its default points, and SetTableValue then overwrites
    // each entry and moves the points onto the copied values.
    copy->SetMode(mode); // from the default points
    for (int i = 0; i < TableSize; ++i)
        copy->SetTableValue(i, table[i]);
    return copy;
}

float CurveData::TableValue(int entry) const
{
    return (entry >= 0 && entry < TableSize) ? table[entry] : 0.0f;
}

CurveData::Point CurveData::PointAt(int i) const
{
    return (i >= 0 && i < PointCount) ? points[i] : Point{};
}
