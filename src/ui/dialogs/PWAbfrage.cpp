/*
 * Asks for a password and gives the answer as the dialog result: Accepted on a match, Rejected
 * otherwise. A click on the button and Enter in the field, caught by the event filter, both end in
 * OKButt_Click, so there is one place that checks. A wrong password gets a notice and closes the
 * window, so each opening allows one attempt.
 */
#include "ui/dialogs/PWAbfrage.h"

#include "core/dialogs/SingleLineValidator.h"
#include "core/settings/SettingsPassword.h"
#include "core/windowing/ColorNumber.h"
#include "core/windowing/Twips.h"
#include "core/windowing/UserPrompts.h"
#include "ui/windowing/WindowHelpers.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int kClientWidth = 4125;
constexpr int kClientHeight = 1725;
// In twips like the two sizes above, and converted before use.
constexpr int kOffsetFromMainWindow = 200;

using WindowHelpers::arial;
using WindowHelpers::pixels;
} // namespace

PWAbfrage::PWAbfrage(QString storedPassword, UserPrompts& prompts, QWidget* mainWindow)
    : QDialog(mainWindow), m_storedPassword(std::move(storedPassword)), m_prompts(prompts)
{
    setObjectName(QStringLiteral("PWAbfrage"));
    setWindowTitle(QStringLiteral("Passwort-Abfrage "));
    setModal(true);
    setFixedSize(Twips::toPixels(kClientWidth), Twips::toPixels(kClientHeight));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColorNumber::toColor(ColorNumber::kHighlight));
    setPalette(pal);

    m_label = new QLabel(QStringLiteral("Bitte Passwort eingeben"), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setGeometry(pixels(240, 120, 3615, 375));
    m_label->setFont(arial(12, false));

    m_pw = new QLineEdit(this);
    m_pw->setObjectName(QStringLiteral("PW"));
    m_pw->setGeometry(pixels(240, 480, 3615, 495));
    m_pw->setFont(arial(14.25, false));
    m_pw->setEchoMode(QLineEdit::Password);
    // As the password field of the settings dialog, which set the password.
    m_pw->setValidator(new SingleLineValidator(m_pw));
    m_pw->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    // A password is typed as it is: no capital letter put in by the on-screen keyboard.
    m_pw->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                              Qt::ImhNoAutoUppercase);
    // Lets eventFilter see key presses before the field handles them.
    m_pw->installEventFilter(this);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OKButt"));
    m_ok->setGeometry(pixels(1200, 1080, 1575, 495));
    m_ok->setFont(arial(14.25, false));
    // Enter is handled by PW alone; no button of the prompt is pressed by it.
    m_ok->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &PWAbfrage::OKButt_Click);

    setTabOrder(m_pw, m_ok);
    m_pw->setFocus();
    Form_Load();
}

void PWAbfrage::Form_Load()
{
    // Places the window slightly down and to the right of the main window. Without a parent
    // nothing is moved, and the position is left to Qt and the window system.
    if (const QWidget* main = parentWidget()) {
        const int offset = Twips::toPixels(kOffsetFromMainWindow);
        move(main->pos() + QPoint(offset, offset));
    }
}

void PWAbfrage::OKButt_Click()
{
    if (!SettingsPassword::matches(m_storedPassword, m_pw->text())) {
        m_prompts.notice(this, QStringLiteral("Passwort-Fehler"),
                         QStringLiteral("Passwort ist falsch."));
        reject();
        // Needed because reject() returns to this method; without it accept() would follow and
        // overwrite the result.
        return;
    }
    accept();
}

bool PWAbfrage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pw && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return is the key of the main block and Enter the one on the number pad; both count as
        // OK.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OKButt_Click();
            // Consumes the key, so neither the field nor the dialog acts on it after the check has
            // closed the window.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
