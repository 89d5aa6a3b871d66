/*
 * Checks the layout arithmetic of the main window without creating a window: sizes go in as twips,
 * 15 to a pixel, and rectangles and font sizes come out. The tests that need rectangles get them
 * through layoutFor(), which fills the layout's input. Two data tables pin exact places and the
 * limits where fonts change, while the overlap test checks general rules at several screen sizes.
 * The remaining tests cover windows too small for the normal calculation, where the heights passed
 * in as current ones are kept.
 */
#include "core/app/ArticleKeys.h"
#include "core/app/MainLayout.h"

#include <QTest>
#include <vector>

// Needed for the `expected` column, which carries a TwipRect through the test data.
Q_DECLARE_METATYPE(TwipRect)

namespace {
// The two default heights matter only for windows too low to calculate new ones, since the layout
// then keeps the current height. In the tables for normal sizes they have no influence: at 11520
// twips the frame becomes 10965 high, not 9000.
MainLayout layoutFor(double w, double h, double frameHeight = 9000, double keyHeight = 1200)
{
    MainLayout::Input in;
    in.windowWidth = w;
    in.windowHeight = h;
    in.currentFrameHeight = frameHeight;
    in.currentKeyHeight = keyHeight;
    in.lastOrderLabelHeight = 405;
    return MainLayout::compute(in);
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool overlaps(const TwipRect& a, const TwipRect& b)
{
    return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

// Used on both sides of a comparison, so that a failure prints readable numbers instead of only
// saying that two values differ.
QString show(const TwipRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.left).arg(r.top).arg(r.width).arg(r.height);
}
} // namespace

// Where the controls of the main window go, and the font sizes that follow from it.
class TestMainLayout : public QObject
{
    Q_OBJECT

private slots:
    void placesInTwips_data();
    void placesInTwips();
    void nothingOverlaps_data();
    void nothingOverlaps();
    void lowWindowKeepsHeights();
    void tinyWindowGivesNoNegativeSizes();
    void functionButtonFonts_data();
    void functionButtonFonts();
    void articleKeyFonts_data();
    void articleKeyFonts();
};

void TestMainLayout::placesInTwips_data()
{
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<QString>("control");
    QTest::addColumn<TwipRect>("expected");

    // 1024 x 768 pixels: every value is at a whole pixel (15 twips), computed from the
    // stored values of the steps before.
    const double w1 = 15360, h1 = 11520;
    // The height is the window's less 550: 11520 - 550 = 10970, or 731.3 pixels, which is rounded
    // to 731 pixels = 10965 twips.
    QTest::newRow("1024 Frame") << w1 << h1 << "frame" << TwipRect{0, 0, 11085, 10965};
    QTest::newRow("1024 TasteEbene2") << w1 << h1 << "page2" << TwipRect{5565, 0, 5550, 615};
    // The key height comes from the frame height already rounded: (10965 - 830) / 6 = 1689.2, or
    // 112.6 pixels, which is rounded up to 113 pixels = 1695 twips. Changing the rounding or the
    // order of these steps shifts the rows below as well.
    QTest::newRow("1024 T1") << w1 << h1 << "T1" << TwipRect{15, 630, 3675, 1695};
    QTest::newRow("1024 T2") << w1 << h1 << "T2" << TwipRect{3705, 630, 3675, 1695};
    // Third column, sixth row. Columns are 15 apart and rows 30: left is 15 + 2 * (3675 + 15) =
    // 7395, top is 630 + 5 * (1695 + 30) = 9255.
    QTest::newRow("1024 T18") << w1 << h1 << "T18" << TwipRect{7395, 9255, 3675, 1695};
    // The field ends 120 short of the key's right edge, 15 + 3675 - 120 - 375 = 3195, and starts
    // 105 below its top, 630 + 105 = 735.
    QTest::newRow("1024 T1M") << w1 << h1 << "T1M" << TwipRect{3195, 735, 375, 390};
    QTest::newRow("1024 T18M") << w1 << h1 << "T18M" << TwipRect{10575, 9360, 375, 390};
    QTest::newRow("1024 GesPreis") << w1 << h1 << "GesPreis" << TwipRect{11160, 30, 3900, 1020};
    QTest::newRow("1024 BONDRUCK") << w1 << h1 << "BONDRUCK" << TwipRect{11160, 1095, 3930, 1215};
    QTest::newRow("1024 LetzteBestellung")
        << w1 << h1 << "LetzteBestellung" << TwipRect{11160, 2340, 2175, 615};
    QTest::newRow("1024 GESSTORNO") << w1 << h1 << "GESSTORNO" << TwipRect{11160, 3000, 3930, 1215};
    QTest::newRow("1024 Ende") << w1 << h1 << "Ende" << TwipRect{13155, 6735, 1920, 1215};
    QTest::newRow("1024 BonPic") << w1 << h1 << "BonPic" << TwipRect{11160, 9225, 3870, 1215};

    const double w2 = 28800, h2 = 16200; // 1920 x 1080
    // The same steps as for the smaller window: 16200 - 550 = 15650 becomes 15645, and (15645 -
    // 830) / 6 = 2469.2 becomes 2475.
    QTest::newRow("1920 T1") << w2 << h2 << "T1" << TwipRect{15, 630, 6990, 2475};
    QTest::newRow("1920 T3") << w2 << h2 << "T3" << TwipRect{14025, 630, 6990, 2475};
    QTest::newRow("1920 T18") << w2 << h2 << "T18" << TwipRect{14025, 13155, 6990, 2475};
    // The field has the same size as at 1024 x 768 and the same distances from the key's edges;
    // only the key grows.
    QTest::newRow("1920 T18M") << w2 << h2 << "T18M" << TwipRect{20520, 13260, 375, 390};
    // A page holds 18 keys, so T36 falls on the place of T18.
    QTest::newRow("1920 T36 like T18") << w2 << h2 << "T36" << TwipRect{14025, 13155, 6990, 2475};
    QTest::newRow("1920 GesPreis") << w2 << h2 << "GesPreis" << TwipRect{21105, 30, 7395, 1425};
    QTest::newRow("1920 BONDRUCK") << w2 << h2 << "BONDRUCK" << TwipRect{21105, 1500, 7425, 1710};
    QTest::newRow("1920 LetzteBestellung")
        << w2 << h2 << "LetzteBestellung" << TwipRect{21105, 3240, 4125, 855};
    QTest::newRow("1920 GESSTORNO") << w2 << h2 << "GESSTORNO" << TwipRect{21105, 4140, 7425, 1710};
    QTest::newRow("1920 Ende") << w2 << h2 << "Ende" << TwipRect{24855, 9360, 3675, 1710};
}

void TestMainLayout::placesInTwips()
{
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(QString, control);
    QFETCH(TwipRect, expected);
    const MainLayout l = layoutFor(w, h);
    // Ties the control names in the data table to the members of the layout. A row for a further
    // control needs an entry here too.
    const std::pair<const char*, TwipRect> rects[] = {
        {"frame", l.frame},
        {"page2", l.pageButton2},
        {"T1", l.key(1)},
        {"T2", l.key(2)},
        {"T3", l.key(3)},
        {"T18", l.key(18)},
        {"T36", l.key(36)},
        {"T1M", l.quantityField(1)},
        {"T18M", l.quantityField(18)},
        {"GesPreis", l.total},
        {"BONDRUCK", l.checkout},
        {"LetzteBestellung", l.lastOrder},
        {"GESSTORNO", l.cancel},
        {"Ende", l.exit},
        {"BonPic", l.picture},
    };
    for (const auto& [name, rect] : rects)
        if (control == QLatin1String(name)) {
            // Compared as text through show(), so a failure names both places and sizes.
            QCOMPARE(show(rect), show(expected));
            return;
        }
    // Reached only when a row names a control that the list lacks; without it a misspelt name
    // would pass unnoticed.
    QFAIL("unknown control");
}

void TestMainLayout::nothingOverlaps_data()
{
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<int>("clientHeight");
    QTest::addColumn<int>("frameWidth");  // window border left + right, pixels
    QTest::addColumn<int>("frameHeight"); // title bar + borders, pixels
    // The framed row keeps the outer size and shrinks the client area: 800 x 600 leaves 792 x 568
    // for the controls, and the 8 and 32 added back give 800 x 600 again.
    for (const QSize s : {QSize(800, 600), QSize(1024, 768), QSize(1280, 800), QSize(1920, 1080)}) {
        QTest::addRow("%dx%d without frame", s.width(), s.height())
            << s.width() << s.height() << 0 << 0;
        // A usual desktop frame: 4 px borders, 24 px title bar. (The layout leaves 550
        // twips, about 37 px, for the frame below the keys.)
        QTest::addRow("%dx%d with frame", s.width(), s.height())
            << s.width() - 8 << s.height() - 32 << 8 << 32;
    }
}

void TestMainLayout::nothingOverlaps()
{
    QFETCH(int, clientWidth);
    QFETCH(int, clientHeight);
    QFETCH(int, frameWidth);
    QFETCH(int, frameHeight);
    // The layout is calculated from the whole window, frame included, while the controls must fit
    // into the client area alone.
    const MainLayout l =
        layoutFor((clientWidth + frameWidth) * 15.0, (clientHeight + frameHeight) * 15.0);
    const TwipRect client{0, 0, clientWidth * 15, clientHeight * 15};

    // The two page buttons must stay last: the loop below leaves the last two entries out of the
    // check against the key area, because they sit above the keys and not in the right column.
    const std::vector<std::pair<const char*, TwipRect>> column = {
        {"GesPreis", l.total},
        {"BONDRUCK", l.checkout},
        {"LetzteBestellung", l.lastOrder},
        {"LLB", l.lastOrderLabel},
        {"GESSTORNO", l.cancel},
        {"Schublade", l.drawer},
        {"Einstellungen", l.settings},
        {"BedQuitung", l.receiptOnly},
        {"Ende", l.exit},
        {"Restgeld", l.change},
        {"ButtBeleg", l.receipt},
        {"BonPic", l.picture},
        {"TasteEbene1", l.pageButton1},
        {"TasteEbene2", l.pageButton2},
    };
    for (size_t i = 0; i < column.size(); ++i) {
        const auto& [name, r] = column[i];
        // Stricter than the test for tiny windows, which allows a size of zero: at these sizes
        // each control must be visible.
        QVERIFY2(r.width > 0 && r.height > 0, name);
        QVERIFY2(r.left >= 0 && r.top >= 0 && r.right() <= client.width &&
                     r.bottom() <= client.height,
                 qPrintable(QStringLiteral("%1 %2 outside the window").arg(name, show(r))));
        // The right column stays right of the key area.
        if (i < column.size() - 2)
            QVERIFY2(r.left > l.frame.right(), name);
        // Starting at i + 1 compares each pair once and no control with itself.
        for (size_t j = i + 1; j < column.size(); ++j)
            QVERIFY2(!overlaps(r, column[j].second),
                     qPrintable(QStringLiteral("%1 overlaps %2").arg(name, column[j].first)));
    }
    // The key page's background may reach under a tall title bar; its keys may not.
    QVERIFY(l.key(18).bottom() <= client.height);
    // One page is enough here, as the second reuses its places.
    for (int k = 1; k <= 18; ++k) {
        const TwipRect& key = l.key(k);
        const TwipRect& field = l.quantityField(k);
        // Keys are placed relative to their page, so they are held against its width and height,
        // not its right and bottom edges.
        QVERIFY2(key.right() <= l.frame.width && key.bottom() <= l.frame.height,
                 qPrintable(QStringLiteral("T%1 outside its page").arg(k)));
        QVERIFY2(key.top >= l.pageButton1.bottom(), "key under the page buttons");
        // The quantity field lies inside the key's upper right corner.
        QVERIFY(field.left > key.left + key.width / 2 && field.right() < key.right());
        // Top and bottom keep the field within the upper half of the key, as the line before keeps
        // it in the right half.
        QVERIFY(field.top > key.top && field.bottom() < key.top + key.height / 2);
        for (int other = k + 1; other <= 18; ++other)
            QVERIFY2(!overlaps(key, l.key(other)),
                     qPrintable(QStringLiteral("T%1 overlaps T%2").arg(k).arg(other)));
    }
}

// Both cases pass in 9000 and 1200 as the current heights, so the expected values show which of
// the two was kept and which was calculated anew.
void TestMainLayout::lowWindowKeepsHeights()
{
    // Lower than 550 twips: the frame keeps its height, the keys get the height the
    // frame gives them.
    MainLayout l = layoutFor(15360, 500, 9000, 1200);
    // 500 - 550 would be negative, so the current 9000 stays.
    QCOMPARE(l.frame.height, 9000);
    QCOMPARE(l.key(1).height, 1365); // (9000 - 830) / 6 at a whole pixel

    // A frame too low for keys: key heights stay, rows are still stacked 30 apart.
    l = layoutFor(15360, 1200, 9000, 1200);
    QCOMPARE(l.frame.height, 645); // 650 at a whole pixel
    // (645 - 830) / 6 is negative, so no key height can be derived from the frame and the current
    // 1200 stays.
    QCOMPARE(l.key(1).height, 1200);
    // With three keys to a row, T4 starts the second row.
    QCOMPARE(l.key(4).top, 630 + 1200 + 30);
    // T16 starts the sixth row, at 630 + 5 * 1230 = 6780. That is far below the frame's 645: the
    // rows are not squeezed to fit.
    QCOMPARE(l.key(16).top, 630 + 5 * (1200 + 30));
}

void TestMainLayout::tinyWindowGivesNoNegativeSizes()
{
    // The first three sizes are below the 550 twips taken off for the frame, so the kept heights
    // apply. 1500 goes through the normal calculation and leaves 950 for the frame, so both ways
    // are covered.
    for (const double size : {0.0, 15.0, 300.0, 1500.0}) {
        // Current heights of zero make the kept values zero as well, the smallest starting point.
        // Zero sizes are allowed, negative ones are not.
        const MainLayout l = layoutFor(size, size, 0, 0);
        for (const TwipRect& r :
             {l.frame, l.pageButton1, l.pageButton2, l.key(1), l.total, l.checkout, l.lastOrder,
              l.lastOrderLabel, l.cancel, l.drawer, l.settings, l.receiptOnly, l.exit, l.change,
              l.receipt, l.picture})
            QVERIFY2(r.width >= 0 && r.height >= 0, qPrintable(show(r)));
    }
}

// The rows sit on both sides of each limit. At 2000 and 2500 the larger size starts at the limit
// itself; at 3800, 4200 and 4800 it starts one twip later. The total is 15 above the base size,
// except below 2000, where it is only 5 above.
void TestMainLayout::functionButtonFonts_data()
{
    QTest::addColumn<int>("checkoutWidth");
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("total");
    QTest::newRow("1999") << 1999 << 10 << 15;
    QTest::newRow("2000") << 2000 << 10 << 25;
    QTest::newRow("2499") << 2499 << 10 << 25;
    QTest::newRow("2500") << 2500 << 16 << 31;
    QTest::newRow("3799") << 3799 << 16 << 31;
    QTest::newRow("3800 keeps the smaller size") << 3800 << 16 << 31;
    QTest::newRow("3801") << 3801 << 20 << 35;
    QTest::newRow("4200") << 4200 << 20 << 35;
    QTest::newRow("4201") << 4201 << 22 << 37;
    QTest::newRow("4800") << 4800 << 22 << 37;
    QTest::newRow("4801") << 4801 << 24 << 39;
}

// For the widths in the table of places this means: BONDRUCK is 3930 wide at 1024 x 768 and gets
// 20, with 35 for the total; at 1920 x 1080 it is 7425 wide and gets 24 and 39.
void TestMainLayout::functionButtonFonts()
{
    QFETCH(int, checkoutWidth);
    QFETCH(int, base);
    QFETCH(int, total);
    QCOMPARE(MainLayout::baseFontSize(checkoutWidth), base);
    QCOMPARE(MainLayout::totalFontSize(checkoutWidth), total);
}

// Each limit still belongs to the smaller size, so 3000 gives 12 and 3001 gives 16. The keys of
// the 1024 x 768 layout, 3675 wide, get 18; those at 1920 x 1080, 6990 wide, get 22, the largest
// size in the table.
void TestMainLayout::articleKeyFonts_data()
{
    QTest::addColumn<int>("keyWidth");
    QTest::addColumn<int>("size");
    QTest::newRow("3000") << 3000 << 12;
    QTest::newRow("3001") << 3001 << 16;
    QTest::newRow("3400") << 3400 << 16;
    QTest::newRow("3401") << 3401 << 18;
    QTest::newRow("3900") << 3900 << 18;
    QTest::newRow("3901") << 3901 << 20;
    QTest::newRow("4200") << 4200 << 20;
    QTest::newRow("4201") << 4201 << 22;
    QTest::newRow("9000") << 9000 << 22;
}

void TestMainLayout::articleKeyFonts()
{
    QFETCH(int, keyWidth);
    QFETCH(int, size);
    QCOMPARE(ArticleKeys::fontSize(keyWidth), size);
    // The line gap starts just above 930. These two checks do not depend on the row and simply run
    // again with each one.
    QVERIFY(!ArticleKeys::hasLineGap(930));
    QVERIFY(ArticleKeys::hasLineGap(931));
}

// No application object is created, so the layout and font rules must stay free of anything that
// needs one.
QTEST_APPLESS_MAIN(TestMainLayout)
#include "tst_mainlayout.moc"
