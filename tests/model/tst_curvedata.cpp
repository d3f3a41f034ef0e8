/*
 * Qt Test checks for CurveData, a curve held as a TableSize-entry float table together with nine
 * control points at x = 32*i, except the last at 255. A curve comes either from a shape value in
 * [-1, 1] or from points interpolated in mode 1 or mode 2, and Code() reports 0-10 for shapes and
 * 17 or 18 for point curves. The tests cover how the table and points follow each other through
 * SetShape, SetMode, SetTable, SetTableValue, SetPointValue and FromCode. They also check
 * clamping, out-of-range arguments and Clone.
 */
#include "CurveData.h"

#include <QtTest>

#include <memory>

namespace {
// Table whose entry i equals i, which is what a default curve holds.
std::array<float, CurveData::TableSize> IdentityTable()
{
    std::array<float, CurveData::TableSize> t{};
    for (int i = 0; i < CurveData::TableSize; ++i)
        t[i] = float(i);
    return t;
}

// Point y values in point order, so whole curves can be compared as one list.
QList<int> PointYs(const CurveData &curve)
{
    QList<int> ys;
    for (const CurveData::Point &p : curve.Points())
        ys << p.y;
    return ys;
}
} // namespace

// Each slot builds its own CurveData, so no state carries over between tests.
class TestCurveData : public QObject
{
    Q_OBJECT

private slots:
    void identityForEveryMode();
    void shapePoints_data();
    void shapePoints();
    void splineAndLinearTables();
    void codes_data();
    void codes();
    void fromCodeKeepsTable();
    void setTableDerivesPoints();
    void setTableValueFollowsPoints();
    void overshootIsClamped();
    void outOfRangeArgumentsIgnored();
    void cloneCopiesTable();
};

// A new curve and every tested mode give the identity table; the default is a shape curve in mode
// 1 with points on the diagonal.
void TestCurveData::identityForEveryMode()
{
    for (int mode : {1, 2, 7}) {
        CurveData curve;
        curve.SetMode(mode);
        for (int i = 0; i < CurveData::TableSize; ++i)
            QCOMPARE(curve.TableValue(i), float(i));
    }
    CurveData curve;
    QVERIFY(curve.IsShape());
    QCOMPARE(curve.GetMode(), 1);
    QCOMPARE(curve.PointAt(8).x, 255);
    QCOMPARE(curve.PointAt(8).y, 255);
    QCOMPARE(curve.PointAt(3).x, 96);
}

// Code 5 (shape 0) is the straight line y = 32*i ending at 255; lower codes bend upward, e.g. code
// 0 puts point 1 at 84, and higher codes bend downward.
void TestCurveData::shapePoints_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QList<int>>("ys");
    QTest::newRow("0") << 0 << QList<int>{0, 84, 131, 164, 189, 210, 227, 242, 255};
    QTest::newRow("1") << 1 << QList<int>{0, 71, 117, 152, 180, 203, 223, 240, 255};
    QTest::newRow("2") << 2 << QList<int>{0, 59, 103, 139, 169, 195, 217, 237, 255};
    QTest::newRow("3") << 3 << QList<int>{0, 48, 89, 125, 156, 185, 210, 234, 255};
    QTest::newRow("4") << 4 << QList<int>{0, 39, 76, 110, 143, 173, 202, 230, 255};
    QTest::newRow("5") << 5 << QList<int>{0, 32, 64, 96, 128, 160, 192, 224, 255};
    QTest::newRow("6") << 6 << QList<int>{0, 26, 53, 83, 113, 146, 181, 217, 255};
    QTest::newRow("7") << 7 << QList<int>{0, 21, 44, 70, 99, 132, 169, 210, 255};
    QTest::newRow("8") << 8 << QList<int>{0, 16, 35, 58, 86, 118, 157, 202, 255};
    QTest::newRow("9") << 9 << QList<int>{0, 12, 28, 48, 73, 105, 144, 194, 255};
    QTest::newRow("10") << 10 << QList<int>{0, 9, 22, 39, 62, 92, 132, 186, 255};
}

void TestCurveData::shapePoints()
{
    QFETCH(int, code);
    QFETCH(QList<int>, ys);
    CurveData curve;
    // Maps code to shape as code/5 - 1, e.g. code 3 gives -0.4, and Code() must round it back to
    // 3.
    curve.SetShape(float(code) / 5.0f - 1.0f);
    QCOMPARE(PointYs(curve), ys);
    QCOMPARE(curve.Code(), code);
    for (int i = 0; i < 8; ++i)
        QCOMPARE(curve.PointAt(i).x, 32 * i);
}

// Compares table entries between points for the two interpolation modes; only points are hit
// exactly.
void TestCurveData::splineAndLinearTables()
{
    CurveData curve;
    curve.SetShape(-1.0f);
    QVERIFY(qAbs(curve.TableValue(16) - 45.393) < 1e-3);
    QVERIFY(qAbs(curve.TableValue(100) - 167.519) < 1e-3);
    QVERIFY(qAbs(curve.TableValue(240) - 248.832) < 1e-3);
    // Points are hit exactly.
    QCOMPARE(curve.TableValue(32), 84.0f);
    QCOMPARE(curve.TableValue(255), 255.0f);

    // Shape -1 has points 0 and 84 at x 0 and 32, so the linear value at x 16 is their midpoint,
    // 42, where mode 1 gave 45.393.
    curve.SetMode(2);
    QVERIFY(qAbs(curve.TableValue(16) - 42.0) < 1e-3);
    QVERIFY(qAbs(curve.TableValue(100) - 167.125) < 1e-3);
    QVERIFY(qAbs(curve.TableValue(240) - 248.71) < 1e-2);

    // The code 10 points 0 and 9 at x 0 and 32 give 4.172 at x 16 rather than their midpoint 4.5.
    curve.SetShape(1.0f);
    QVERIFY(qAbs(curve.TableValue(16) - 4.172) < 1e-3);
    QVERIFY(qAbs(curve.TableValue(100) - 41.518) < 1e-3);
}

// Mode 0 keeps a pure shape; modes 1 and 2 turn it into a point curve and edit one point before
// reading the code.
void TestCurveData::codes_data()
{
    QTest::addColumn<float>("shape");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("code");
    QTest::newRow("shape -1") << -1.0f << 0 << 0;
    QTest::newRow("shape 0") << 0.0f << 0 << 5;
    QTest::newRow("shape 1") << 1.0f << 0 << 10;
    // (-0.5 + 1) * 5 = 2.5, which must round to 3.
    QTest::newRow("shape -0.5 rounds half up") << -0.5f << 0 << 3;
    QTest::newRow("spline points") << 0.0f << 1 << 17;
    QTest::newRow("linear points") << 0.0f << 2 << 18;
}

void TestCurveData::codes()
{
    QFETCH(float, shape);
    QFETCH(int, mode);
    QFETCH(int, code);
    CurveData curve;
    curve.SetShape(shape);
    // FromCode(16 + mode) picks the point curve, 17 or 18, and an edited point must not bring back
    // a shape code.
    if (mode) {
        curve.FromCode(16 + mode); // made from points
        curve.SetPointValue(4, 100);
    }
    QCOMPARE(curve.Code(), code);
}

// FromCode with a shape code changes mode, shape and code but keeps the table and points of the
// edited linear curve.
void TestCurveData::fromCodeKeepsTable()
{
    CurveData curve;
    curve.FromCode(18);
    curve.SetPointValue(2, 10);
    const auto table = curve.Table();
    const auto points = PointYs(curve);
    QVERIFY(!curve.IsShape());

    curve.FromCode(0);
    QVERIFY(curve.IsShape());
    QCOMPARE(curve.GetShape(), -1.0f);
    QCOMPARE(curve.GetMode(), 1);
    QCOMPARE(curve.Code(), 0);
    QVERIFY(curve.Table() == table);
    QCOMPARE(PointYs(curve), points);

    // Each of these codes is followed by Code() still reporting 0.
    for (int unknown : {11, 16, 19, 255, -1}) {
        curve.FromCode(unknown);
        QCOMPARE(curve.Code(), 0);
    }
}

void TestCurveData::setTableDerivesPoints()
{
    auto t = IdentityTable();
    t[32] = 40.5f;
    t[64] = 40.49f;
    t[255] = 200.0f;
    CurveData curve;
    curve.SetShape(0.4f);
    curve.SetTable(t);
    QCOMPARE(curve.PointAt(1).y, 41);
    QCOMPARE(curve.PointAt(2).y, 40);
    QCOMPARE(curve.PointAt(8).y, 200);
    QCOMPARE(curve.PointAt(8).x, 255);
    QCOMPARE(curve.GetShape(), 0.4f); // mode and shape stay
    QCOMPARE(curve.TableValue(32), 40.5f);
}

// A single-entry write updates a point only when x falls on a point, rounding 70.5 up to 71; other
// entries change alone.
void TestCurveData::setTableValueFollowsPoints()
{
    CurveData curve;
    curve.SetTableValue(64, 70.5f);
    QCOMPARE(curve.PointAt(2).y, 71);
    curve.SetTableValue(255, 3.0f);
    QCOMPARE(curve.PointAt(8).y, 3);
    curve.SetTableValue(65, 12.0f);
    QCOMPARE(curve.TableValue(65), 12.0f);
    QCOMPARE(curve.TableValue(66), 66.0f); // no recompute
}

void TestCurveData::overshootIsClamped()
{
    CurveData curve;
    // Spline point curve flattened to 0 and then stepped to 255 from point 5, so the rise lies
    // between x 128 and 160.
    curve.FromCode(17);
    for (int p = 0; p < 9; ++p)
        curve.SetPointValue(p, 0);
    curve.SetPointValue(5, 255);
    curve.SetPointValue(6, 255);
    curve.SetPointValue(7, 255);
    curve.SetPointValue(8, 255);
    for (float v : curve.Table())
        QVERIFY(v >= 0.0f && v <= 255.0f);
    // The spline dips below 0 before the rise and overshoots 255 after it; those entries
    // are held at the limits (a straight line would be exactly 0 and 255 only at the ends).
    QCOMPARE(curve.TableValue(112), 0.0f);
    QCOMPARE(curve.TableValue(176), 255.0f);
    QVERIFY(curve.TableValue(140) > 0.0f && curve.TableValue(140) < 255.0f);
}

// Every argument outside its range must leave the table untouched: shapes outside [-1, 1] or NaN,
// point index outside 0-8, point value outside 0-255, table index outside 0-255, table value
// outside [0, 255].
void TestCurveData::outOfRangeArgumentsIgnored()
{
    CurveData curve;
    const auto table = curve.Table();
    curve.SetShape(1.5f);
    curve.SetShape(-1.01f);
    curve.SetShape(std::numeric_limits<float>::quiet_NaN());
    curve.SetPointValue(9, 10);
    curve.SetPointValue(-1, 10);
    curve.SetPointValue(3, 256);
    curve.SetPointValue(3, -1);
    curve.SetTableValue(256, 1.0f);
    curve.SetTableValue(3, 255.5f);
    curve.SetTableValue(3, -0.5f);
    QVERIFY(curve.Table() == table);
    // Code 5 confirms the rejected shapes did not replace the default shape 0.
    QCOMPARE(curve.Code(), 5);
    // Reading outside the table returns 0 rather than failing.
    QCOMPARE(curve.TableValue(-1), 0.0f);
    QCOMPARE(curve.TableValue(256), 0.0f);
}

// Clone returns a new object that the caller owns; table, points and code must all carry over,
// whether the curve came from points or from a shape.
void TestCurveData::cloneCopiesTable()
{
    CurveData spline;
    spline.FromCode(17);
    spline.SetPointValue(3, 20);
    spline.SetPointValue(6, 250);
    std::unique_ptr<CurveData> copy(spline.Clone());
    QVERIFY(copy->Table() == spline.Table());
    QCOMPARE(PointYs(*copy), PointYs(spline));
    QCOMPARE(copy->Code(), 17);

    CurveData shaped;
    shaped.SetShape(-0.6f);
    std::unique_ptr<CurveData> shapedCopy(shaped.Clone());
    QVERIFY(shapedCopy->Table() == shaped.Table());
    // Shape -0.6 gives (0.4 * 5) = 2, so the copy keeps code 2.
    QCOMPARE(shapedCopy->Code(), 2);
    // The copy has no parent, so it is deleted by the unique_ptr that holds it.
    QVERIFY(shapedCopy->parent() == nullptr);
}

// Runs the slots without a GUI application; the moc include is needed for the Q_OBJECT class in
// this file.
QTEST_GUILESS_MAIN(TestCurveData)
#include "tst_curvedata.moc"
