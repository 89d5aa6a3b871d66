#include "app/Form1.h"

#include "app/Startup.h"
#include "platform/ColorNumber.h"
#include "platform/ProcessLauncher.h"
#include "platform/UserPrompts.h"
#include "settings/IniWriteError.h"
#include "settings/Settings.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace {
const QString kMessageTitle = QStringLiteral("TOVI-Kasse");
}

Form1::Form1(AppServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_settingsFile(m_services.program)
{
    setObjectName(QStringLiteral("Form1"));
    resize(1024, 740);
}

void Form1::tellCashier(const QString& text)
{
    if (m_services.prompts)
        m_services.prompts->warn(this, kMessageTitle, text);
}

void Form1::Form_Load()
{
    const QStringList missing = Startup::createWorkingFolders(m_services.program);
    if (!missing.isEmpty())
        tellCashier(QStringLiteral("Diese Arbeitsordner konnten nicht angelegt werden:\n%1\n\n"
                                   "Protokolle, Artikellisten oder Bestellungen k\u00F6nnen "
                                   "dort nicht gespeichert werden.")
                        .arg(missing.join(u'\n')));
    setWindowTitle(Startup::windowCaption(m_services.program));
    centreOnScreen();
    if (!FileExists(m_settingsFile.IniPath())) {
        try {
            WriteDefaultSettings(m_settingsFile);
        } catch (const IniWriteError& e) {
            tellCashier(e.germanMessage() +
                        QStringLiteral("\n\nDie Kasse startet mit leeren Einstellungen."));
        }
    }
    m_receiptSwitch = false;
    m_changeSwitch = false;
    LoadSettingsResult loaded = LoadSettings(m_settingsFile);
    if (loaded.writeError)
        tellCashier(*loaded.writeError);
    m_settings = std::move(loaded.settings);
    applyLoadedSettings();
}

void Form1::applyLoadedSettings()
{
    // The sales screen fills this in: captions, colours and layout of the keys.
}

void Form1::centreOnScreen()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize outer = frameGeometry().size();
    move(area.x() + (area.width() - outer.width()) / 2,
         area.y() + (area.height() - outer.height()) / 2);
}

std::array<std::uint32_t, 36> Form1::buttonColorNumbers() const
{
    std::array<std::uint32_t, 36> colors{};
    for (int n = 1; n <= 36; ++n)
        colors[n - 1] = ColorNumber::fromText(m_settings.articles[n].color).value_or(4227327);
    return colors;
}

void Form1::Ende_Click()
{
    if (m_ending)
        return;
    m_ending = true;
    try {
        Startup::storeButtonColors(m_settingsFile, buttonColorNumbers());
    } catch (const IniWriteError& e) {
        tellCashier(e.germanMessage() +
                    QStringLiteral("\n\nDie Tastenfarben gehen verloren; Verk\u00E4ufe und "
                                   "Z\u00E4hler sind davon nicht betroffen."));
    }
    if (m_services.launcher)
        m_services.launcher->start(Startup::webServerStopCommand(),
                                   ProcessLauncher::WindowStyle::MinimizedWithFocus);
    if (m_services.exitProgram)
        m_services.exitProgram();
}

void Form1::closeEvent(QCloseEvent* event)
{
    Ende_Click();
    event->accept();
}
