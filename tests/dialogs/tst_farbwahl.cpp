/*
 * Checks how a dialog for 36 key colours collects changes and when it lets them out. init()
 * prepares a settings file and the starting colours in m_keys, and open() builds the dialog with a
 * callback that stores the result in m_applied. The tests click tiles, queue an answer in
 * m_prompts for the colour question and press the button that asks it. Until the closing button is
 * pressed, both m_applied and the file must stay as they were. The last test leaves the dialog out
 * and runs the real Qt colour chooser through QtUserPrompts.
 */
#include "base/settings/SettingsSchema.h"
#include "core/windowing/UserPrompts.h"
#include "support/WindowFixture.h"
#include "ui/dialogs/Farbwahl.h"

#include <QApplication>
#include <QColorDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The key colour dialog: tiles, the chooser, "Schliessen" onto the keys and into the file.
class TestFarbwahl : public QObject, public WindowFixture
{
    Q_OBJECT

private slots:
    void init();
    void opensWithPageNamesAndKeyColors();
    void tickedTilesTakeTheChosenColor_data();
    void tickedTilesTakeTheChosenColor();
    void titleBarCloseDropsEverything();
    void chooserStartsWithoutOldOwnColors();

private:
    std::unique_ptr<Farbwahl> open();
    // Takes the key number counted from 1, so tile i is key i + 1. A SettingsFile of its own does
    // the reading, separate from the one handed to the dialog.
    QString storedColor(int key)
    {
        return SettingsFile(ProgramInfo::forFolder(m_dir->path()))
            .IniRead(SettingsSchema::kTasten, SettingsSchema::articleColor(key));
    }

    ButtonColors::KeyColors m_keys{};
    // Empty until the dialog's callback has run, which lets a test tell "not applied" from
    // "applied unchanged".
    std::optional<ButtonColors::KeyColors> m_applied;
    std::unique_ptr<SettingsFile> m_settings;
};

namespace {
// The lowest byte is red: 255 is stored beside the web colour #FF0000.
constexpr std::uint32_t kRed = 255;
// 4227327 is 0x4080FF, read from the lowest byte up as red FF, green 80, blue 40, hence the web
// colour #FF8040 expected further down.
constexpr std::uint32_t kStart = 4227327;
} // namespace

void TestFarbwahl::init()
{
    resetFixture();
    writeSettings();
    m_keys.fill(kStart);
    // A value beyond 24 bits that no row recolours. It has to come back unchanged and stand in the
    // file as 2147483663.
    m_keys[1] = 0x8000000Fu;
    m_applied.reset();
    m_settings = std::make_unique<SettingsFile>(ProgramInfo::forFolder(m_dir->path()));
}

std::unique_ptr<Farbwahl> TestFarbwahl::open()
{
    return std::make_unique<Farbwahl>(m_keys, QStringLiteral("Getr\u00E4nke"),
                                      QStringLiteral("Essen"), *m_settings, m_prompts,
                                      [this](const ButtonColors::KeyColors& c) { m_applied = c; });
}

void TestFarbwahl::opensWithPageNamesAndKeyColors()
{
    const auto dlg = open();
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Tastenfarben ausw\u00E4hlen"));
    QCOMPARE(dlg->FarbFrame(1)->title(), QStringLiteral("Getr\u00E4nke"));
    QCOMPARE(dlg->FarbFrame(2)->title(), QStringLiteral("Essen"));
    QCOMPARE(dlg->colors(), m_keys);
    for (int i = 0; i < 36; ++i) {
        QVERIFY(!dlg->TACE(i)->isChecked());
        // Captions start again on page 2: tile 17 is "Taste 18" in frame 1, tile 18 is "Taste 1"
        // in frame 2.
        QCOMPARE(dlg->TACE(i)->text(), QStringLiteral("Taste %1").arg(i % 18 + 1));
        QCOMPARE(dlg->TACE(i)->parentWidget(), dlg->FarbFrame(i / 18 + 1));
    }
    // Tile 18 of page 2 sits in the last row, third column.
    QCOMPARE(dlg->TACE(35)->geometry().topLeft(), QPoint(184, 256));
    QCOMPARE(dlg->Command1()->text(), QStringLiteral("Farbauswahl"));
}

void TestFarbwahl::tickedTilesTakeTheChosenColor_data()
{
    // Each step: tiles to tick (0-based), then the chooser's answer (-1: cancelled).
    QTest::addColumn<QList<QList<int>>>("ticks");
    // Signed and 64 bits wide, so that -1 can stand beside the full range of unsigned 32-bit
    // colours. Each row needs as many answers as it has lists of ticks.
    QTest::addColumn<QList<qint64>>("answers");
    QTest::addColumn<QList<int>>("red");
    QTest::addColumn<QList<int>>("stillTicked");
    QTest::newRow("tiles 1 and 4 of page 1, tile 18 of page 2")
        << QList<QList<int>>{{0, 3, 35}} << QList<qint64>{kRed} << QList<int>{0, 3, 35}
        << QList<int>{};
    QTest::newRow("cancel keeps the ticks, the next choice uses them")
        << QList<QList<int>>{{2, 20}, {}} << QList<qint64>{-1, kRed} << QList<int>{2, 20}
        << QList<int>{};
    QTest::newRow("cancel alone changes nothing")
        << QList<QList<int>>{{5}} << QList<qint64>{-1} << QList<int>{} << QList<int>{5};
    QTest::newRow("no tick: a chosen colour changes nothing")
        << QList<QList<int>>{{}} << QList<qint64>{kRed} << QList<int>{} << QList<int>{};
    // The second step ticks nothing and chooses 0. Tile 0 staying red shows that its tick was gone
    // by then.
    QTest::newRow("ticks are cleared after a choice")
        << QList<QList<int>>{{0}, {}} << QList<qint64>{kRed, 0} << QList<int>{0} << QList<int>{};
}

void TestFarbwahl::tickedTilesTakeTheChosenColor()
{
    QFETCH(QList<QList<int>>, ticks);
    QFETCH(QList<qint64>, answers);
    QFETCH(QList<int>, red);
    QFETCH(QList<int>, stillTicked);
    const auto dlg = open();
    for (qsizetype step = 0; step < ticks.size(); ++step) {
        for (int i : ticks[step])
            dlg->TACE(i)->click();
        // Queued before the click, because the dialog takes the answer while the click is being
        // handled.
        m_prompts.colorAnswers.push_back(
            answers[step] < 0 ? std::nullopt : std::optional<std::uint32_t>(answers[step]));
        dlg->Command1()->click();
    }
    for (int i = 0; i < 36; ++i)
        QCOMPARE(dlg->TACE(i)->isChecked(), stillTicked.contains(i));
    // Colours chosen so far live in the dialog alone: no callback and no red in the file yet.
    QVERIFY(!m_applied);
    QVERIFY(storedColor(1) != u"255");

    dlg->Schliessen()->click();
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    QVERIFY(m_applied.has_value());
    for (int i = 0; i < 36; ++i) {
        // Tiles outside the red list must keep their starting value, since the whole set is
        // applied and written, not just the changed keys.
        const std::uint32_t expected = red.contains(i) ? kRed : m_keys[i];
        QCOMPARE((*m_applied)[i], expected);
        // In the file right after "Schliessen", with the web colour beside it.
        QCOMPARE(storedColor(i + 1), QString::number(expected));
    }
    QCOMPARE(SettingsFile(ProgramInfo::forFolder(m_dir->path()))
                 .IniRead(SettingsSchema::kWebColor, SettingsSchema::webColor(1)),
             red.contains(0) ? QStringLiteral("#FF0000") : QStringLiteral("#FF8040"));
}

void TestFarbwahl::titleBarCloseDropsEverything()
{
    const QString before = storedColor(1);
    const auto dlg = open();
    dlg->TACE(0)->click();
    m_prompts.colorAnswers.push_back(kRed);
    dlg->Command1()->click();
    // The tile had really taken the colour, so what follows shows it being dropped.
    QCOMPARE(dlg->TACE(0)->backColor(), kRed);
    dlg->close();
    QCOMPARE(dlg->result(), int(QDialog::Rejected));
    QVERIFY(!m_applied);
    QCOMPARE(storedColor(1), before);
}

// The one real run of Qt's chooser: German, solid colours, no own colours of an earlier use.
void TestFarbwahl::chooserStartsWithoutOldOwnColors()
{
    // Qt keeps custom colours for the whole process, so this red stands for one left over from an
    // earlier use.
    QColorDialog::setCustomColor(0, QColor(Qt::red));
    bool seen = false;
    QColor ownColor;
    QColorDialog::ColorDialogOptions options;
    // Has to be queued before chooseColor(), which blocks: the lambda runs inside the chooser's
    // own event loop and ends it with reject(). It just notes what it sees; the checks follow once
    // the call has returned.
    QTimer::singleShot(0, this, [&] {
        auto* chooser = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (!chooser)
            return;
        seen = true;
        ownColor = QColorDialog::customColor(0);
        options = chooser->options();
        chooser->reject();
    });
    QtUserPrompts prompts;
    QCOMPARE(prompts.chooseColor(nullptr, 0), std::nullopt);
    QVERIFY(seen);
    QCOMPARE(ownColor, QColor(Qt::black));
    QVERIFY(options.testFlag(QColorDialog::DontUseNativeDialog));
    QVERIFY(!options.testFlag(QColorDialog::ShowAlphaChannel));
}

QTEST_MAIN(TestFarbwahl)
#include "tst_farbwahl.moc"
