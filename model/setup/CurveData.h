#pragma once

#include <QObject>

#include <array>

// One pedal response curve: a 256-entry table mapping pedal position to output value,
// made either from a shape value (-1 log .. 0 linear .. 1 exp) or from nine control points
// joined by a natural cubic spline or straight lines. The curve code records how the table
// was made; the device only ever sees the table.
class CurveData : public QObject
{
    Q_OBJECT

public:
    static constexpr int TableSize = 256;
    static constexpr int PointCount = 9;
    enum Mode { Spline = 1, Linear = 2 };
    // Curve codes: 0..10 shape (code / 5) - 1; 17 spline through points, 18 straight lines.
    static constexpr int CodeSpline = 17;
    static constexpr int CodeLinear = 18;

    struct Point
    {
        int x = 0;
        int y = 0;
    };

    explicit CurveData(QObject *parent = nullptr);

    // For -1 <= s <= 1: a shape curve of shape s; any other value changes nothing.
    void SetShape(float s);
    // The table from the points and the mode.
    void Recompute();
    void SetMode(int newMode);
    // Point 0..8 gets y 0..255, then the table is recomputed; other arguments do nothing.
    void SetPointValue(int point, int y);
    // Replaces the table and derives the points from it; mode and shape stay.
    void SetTable(const std::array<float, TableSize> &values);
    // Entry 0..255 gets value 0..255; points on multiples of 32 (and 255) follow. No recompute.
    void SetTableValue(int entry, float value);
    // Adds to one entry of the table only; the points stay as the table had them.
    void AddToTableEntry(int entry, float amount);

    int Code() const;
    // Records how the table was made; touches neither table nor points.
    void FromCode(int code);
    // A new curve (no parent) with an equal table.
    CurveData *Clone() const;

    float TableValue(int entry) const;
    const std::array<float, TableSize> &Table() const { return table; }
    const std::array<Point, PointCount> &Points() const { return points; }
    Point PointAt(int i) const;
    int GetMode() const { return mode; }
    float GetShape() const { return shape; }
    bool IsShape() const { return isShape; }

    static int ExpShapeValue(int x, float p);
    static int LogShapeValue(int x, float p);

private:
    void PointsFromShape(float s);
    void PointsFromTable();

    std::array<float, TableSize> table{};
    std::array<Point, PointCount> points{};
    int mode = Spline;
    float shape = 0.0f;
    bool isShape = true;
};
