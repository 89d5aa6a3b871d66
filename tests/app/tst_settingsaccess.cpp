/*
 * Plays the way from the settings button through the password prompt into the settings dialog and
 * back, with scripted answers in place of a user. start() writes the settings and loads a window
 * from them. Einstellungen_Click then opens modal dialogs, and each takes the next function in
 * m_prompts.modalAnswers, so these must be set before the click and in the order the dialogs come.
 * typePassword and inSettings build such functions. Results are checked in the window, in the
 * recorded prompts and, through stored(), in the settings file.
 */
#include "base/settings/SettingsSchema.h"
#include "core/settings/SettingsPassword.h"
#include "support/WindowFixture.h"
#include "ui/app/Form1.h"
#include "ui/dialogs/PWAbfrage.h"
#include "ui/dialogs/Settings.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace SettingsSchema;

// The road from "Einstellungen" through the password prompt into the settings dialog
// and back to a sales screen that shows what was stored.
class TestSettingsAccess : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    void init();
    void withoutPasswordTheDialogOpensDirectly();
    void wrongEntriesAreRefused_data();
    void wrongEntriesAreRefused();
    void enterIsOk();
    void titleBarCloseStillReloads();
    void changedPasswordIsAskedNextTime();
    void clearTextPasswordStillOpensAndIsHashed();
    void editsShowOnTheSalesScreen();
    void colorsFromTheDialogReachTheKeys();

private:
    std::unique_ptr<Form1> start(const std::vector<SettingsFile::Entry>& keys = {});
    // A modal answer that types into the prompt and presses OK (or Enter).
    std::function<int(QDialog&)> typePassword(const QString& text, bool enter = false);
    std::function<int(QDialog&)> inSettings(std::function<void(Settings&)> work);
    QString stored(const QString& key);
};

void TestSettingsAccess::init()
{
    // Qt Test calls init before each test function and before each data row, so each one starts
    // from a reset fixture.
    resetFixture();
}

std::unique_ptr<Form1> TestSettingsAccess::start(const std::vector<SettingsFile::Entry>& keys)
{
    // The keys must be in the file before Form_Load, which takes the window's settings from there.
    writeSettings(keys);
    auto window = std::make_unique<Form1>(services());
    window->resize(1024, 768);
    window->Form_Load();
    return window;
}

QString TestSettingsAccess::stored(const QString& key)
{
    // Reads through a SettingsFile made for this call, so a test sees what was stored and not what
    // the window still holds.
    return SettingsFile(services().program).IniRead(kGeneral, key);
}

std::function<int(QDialog&)> TestSettingsAccess::typePassword(const QString& text, bool enter)
{
    // Captured by value, because the function runs only when a dialog opens, long after
    // typePassword has returned.
    return [text, enter](QDialog& dialog) {
        auto* prompt = qobject_cast<PWAbfrage*>(&dialog);
        // Another dialog than the prompt gets no input. The -1 is neither Accepted (1) nor
        // Rejected (0).
        if (!prompt)
            return -1;
        QTest::keyClicks(prompt->PW(), text);
        // Enter goes to the text field and not to the button, so this way also tests that the
        // prompt takes the key as OK.
        if (enter)
            QTest::keyClick(prompt->PW(), Qt::Key_Return);
        else
            prompt->OKButt()->click();
        return prompt->result();
    };
}

std::function<int(QDialog&)> TestSettingsAccess::inSettings(std::function<void(Settings&)> work)
{
    return [work](QDialog& dialog) {
        auto* settings = qobject_cast<Settings*>(&dialog);
        if (!settings)
            return -1;
        // The work runs before the dialog is closed and must not close it itself. Edits that are
        // to be stored need a Speichern_Click inside the work.
        work(*settings);
        settings->Schliessen_Click();
        return settings->result();
    };
}

void TestSettingsAccess::withoutPasswordTheDialogOpensDirectly()
{
    auto w = start();
    bool opened = false;
    // The work runs only if the cast to Settings succeeds, so opened also proves that the first
    // dialog was not the password prompt.
    m_prompts.modalAnswers = {inSettings([&](Settings&) { opened = true; })};
    w->Einstellungen_Click();
    QVERIFY(opened);
    QCOMPARE(m_prompts.modalCount, 1);
    // The button flashes yellow until the flash timer ticks.
    QCOMPARE(w->settingsButton()->backColor(), ColorNumber::rgb(255, 255, 0));
    QVERIFY(w->flashTimer()->isActive());
}

// Qt Test finds this slot by its _data suffix and runs wrongEntriesAreRefused once for each row.
void TestSettingsAccess::wrongEntriesAreRefused_data()
{
    QTest::addColumn<QString>("entered");
    // The stored password is "Geheim". The rows differ from it by case, by a blank at the end and
    // by having no text, so neither trimming nor case folding may creep into the comparison.
    QTest::newRow("case of one letter") << "geheim";
    QTest::newRow("trailing blank") << "Geheim ";
    QTest::newRow("empty") << "";
}

void TestSettingsAccess::wrongEntriesAreRefused()
{
    QFETCH(QString, entered);
    auto w = start(
        {{kGeneral, kPassword.key, SettingsPassword::hash(QStringLiteral("Geheim")).value()}});
    QVERIFY(SettingsPassword::isHash(w->findChild<QLabel*>(QStringLiteral("PWLB"))->text()));
    m_prompts.modalAnswers = {typePassword(entered)};
    w->Einstellungen_Click();
    QCOMPARE(m_prompts.modalCount, 1); // no settings dialog
    // Counted by the kind of box: the refusal has to come through notice, not through warn.
    QCOMPARE(m_prompts.count(QStringLiteral("notice")), 1);
    QCOMPARE(m_prompts.shown[0].title, QStringLiteral("Passwort-Fehler"));
    QCOMPARE(m_prompts.shown[0].text, QStringLiteral("Passwort ist falsch."));
}

void TestSettingsAccess::enterIsOk()
{
    auto w = start(
        {{kGeneral, kPassword.key, SettingsPassword::hash(QStringLiteral("Geheim")).value()}});
    // Collected here and compared after the click: QCOMPARE leaves its function with a plain
    // return, which a lambda returning int does not allow.
    QString typed, title;
    // Starts as Normal so that the check for Password fails if the answer never runs.
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    m_prompts.modalAnswers = {[&](QDialog& dialog) {
                                  auto& prompt = static_cast<PWAbfrage&>(dialog);
                                  title = prompt.windowTitle();
                                  echo = prompt.PW()->echoMode();
                                  const int result =
                                      typePassword(QStringLiteral("Geheim"), true)(dialog);
                                  typed = prompt.PW()->text();
                                  return result;
                              },
                              inSettings([](Settings&) {})};
    w->Einstellungen_Click();
    QCOMPARE(title, QStringLiteral("Passwort-Abfrage "));
    QCOMPARE(echo, QLineEdit::Password);
    QCOMPARE(typed, QStringLiteral("Geheim")); // Enter added nothing
    QCOMPARE(m_prompts.modalCount, 2);
    QCOMPARE(m_prompts.shown.size(), std::size_t(0));
}

void TestSettingsAccess::titleBarCloseStillReloads()
{
    auto w =
        start({{kGeneral, kPassword.key, SettingsPassword::hash(QStringLiteral("x")).value()}});
    // Meanwhile the file changed; the prompt is closed by its title bar.
    m_prompts.modalAnswers = {[this](QDialog& dialog) {
        // Written after Form_Load and while the prompt is open, so "Cola" can reach the key only
        // by a reload after the refused prompt.
        SettingsFile(services().program).IniWrite(kTasten, articleName(1), QStringLiteral("Cola"));
        dialog.reject();
        return int(QDialog::Rejected);
    }};
    w->Einstellungen_Click();
    QCOMPARE(m_prompts.modalCount, 1);
    QCOMPARE(m_prompts.shown.size(), std::size_t(0));
    // The name stands last in a key's text, after the price, so the check does not depend on the
    // price.
    QVERIFY(w->articleKey(1)->text().endsWith(QStringLiteral("Cola")));
}

void TestSettingsAccess::changedPasswordIsAskedNextTime()
{
    auto w = start();
    // No password is stored yet, so the first round meets the settings dialog at once and needs
    // one answer.
    m_prompts.modalAnswers = {inSettings([](Settings& s) {
        QTest::keyClicks(s.field(QStringLiteral("PASSTF")), QStringLiteral("Neu"));
        s.Speichern_Click();
    })};
    w->Einstellungen_Click();
    QVERIFY(SettingsPassword::isHash(stored(kPassword.key)));

    // Next time the prompt guards the dialog and takes the new password.
    bool opened = false;
    m_prompts.modalAnswers = {typePassword(QStringLiteral("Neu")), inSettings([&](Settings& s) {
                                  opened = true;
                                  // Emptied and saved: no password from here on.
                                  QTest::keyClick(s.field(QStringLiteral("PASSTF")),
                                                  Qt::Key_Backspace);
                                  s.Speichern_Click();
                              })};
    w->Einstellungen_Click();
    QVERIFY(opened);
    // A single Backspace must be enough to remove the password, though "Neu" has three letters.
    // QCOMPARE takes a null and an empty QString as equal.
    QCOMPARE(stored(kPassword.key), QString());
    m_prompts.modalAnswers = {inSettings([](Settings&) {})};
    // modalCount runs on through the whole test: one dialog in the first round and two in the
    // second make 3 here, and the last round may add only one.
    const int before = m_prompts.modalCount;
    w->Einstellungen_Click();
    QCOMPARE(m_prompts.modalCount, before + 1);
}

void TestSettingsAccess::clearTextPasswordStillOpensAndIsHashed()
{
    auto w = start({{kGeneral, kPassword.key, QStringLiteral("Kasse#1")}});
    bool opened = false;
    m_prompts.modalAnswers = {typePassword(QStringLiteral("Kasse#1")),
                              inSettings([&](Settings&) { opened = true; })};
    w->Einstellungen_Click();
    QVERIFY(opened);
    QVERIFY(SettingsPassword::isHash(stored(kPassword.key)));
    // Searches the raw bytes of the whole file, so the clear text may not survive under another
    // key either.
    QFile file(SettingsFile(services().program).IniPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("Kasse#1"));
    // The hidden label holds the hash now, and the same password opens again.
    QVERIFY(SettingsPassword::isHash(w->findChild<QLabel*>(QStringLiteral("PWLB"))->text()));
    // Without this reset the last check would pass on the value from the first round.
    opened = false;
    m_prompts.modalAnswers = {typePassword(QStringLiteral("Kasse#1")),
                              inSettings([&](Settings&) { opened = true; })};
    w->Einstellungen_Click();
    QVERIFY(opened);
}

void TestSettingsAccess::editsShowOnTheSalesScreen()
{
    auto w = start();
    // Used up by GRPNT1_Click: the first text becomes the name of page 1, and the empty one must
    // leave page 2 as "Essen".
    m_prompts.textAnswers = {QStringLiteral("Theke"), QString()};
    m_prompts.modalAnswers = {inSettings([](Settings& s) {
        s.TaFrame2_Click();
        s.field(QStringLiteral("SA20"))->setText(QStringLiteral("Gl\u00FChwein"));
        QLineEdit* price = s.field(QStringLiteral("SP20"));
        // keyClicks adds to the text already there, so the old price has to go first. Typing,
        // unlike setText, sends the price through the field's own key handling.
        price->clear();
        QTest::keyClicks(price, QStringLiteral("3,50"));
        s.GRPNT1_Click();
        s.Speichern_Click();
    })};
    w->Einstellungen_Click();
    QCOMPARE(w->articleKey(20)->text(), QStringLiteral("3,50 \u20AC\n\nGl\u00FChwein"));
    QCOMPARE(w->pageButton(1)->text(), QStringLiteral("Theke"));
    QCOMPARE(w->pageButton(2)->text(), QStringLiteral("Essen"));
}

void TestSettingsAccess::colorsFromTheDialogReachTheKeys()
{
    auto w = start();
    // What the colour dialog and the article lists will do through the dialog's callback.
    m_prompts.modalAnswers = {inSettings([](Settings& s) {
        // A copy: changing it does nothing to the dialog until changeKeyColors hands it back.
        Settings::KeyColors colors = s.keyColors();
        QCOMPARE(colors[6], 4227327u); // the keys' colours came in by value
        colors[6] = 0x00FF00;
        s.changeKeyColors(colors);
        QCOMPARE(s.keyColors()[6], 0x00FF00u);
    })};
    w->Einstellungen_Click();
    // The colour list counts from 0 and the keys from 1, so entry 6 belongs to key 7.
    QCOMPARE(w->articleKey(7)->backColor(), 0x00FF00u);
}

// The Q_OBJECT class stands in a .cpp file, so its moc code has to be included after it.
QTEST_MAIN(TestSettingsAccess)
#include "tst_settingsaccess.moc"
