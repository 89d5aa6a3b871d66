#pragma once

#include "base/settings/RegisterFile.h"

#include <QString>

class Clock;
class PagePrinter;
class UserPrompts;
class QWidget;

// What "Tagesabschluss" and "Auf USB-Stick sichern" do, for the cash information and for
// the settings dialog, which offers the close before the counters are reset.
// The close: archive (PDF and CSV), print, reset, in this order; a print that fails
// leaves the close archived and says where it lies.
class DayCloseCommands
{
public:
    // `printer` may be null (a register without a printer).
    DayCloseCommands(RegisterFile settings, PagePrinter* printer, const Clock& clock,
                     UserPrompts& prompts, QWidget* parent = nullptr);

    // Asks, then closes the day. True when the counters were reset.
    bool TagAbschluss_Click();
    // Closes the day without asking first (the question was asked). True when reset.
    bool closeDay();

    enum class Offer {
        NothingToClose, // counters and takings are zero
        Declined,       // "Nein": go on without a close
        Closed,         // closed and reset
        Failed          // the close failed and was told: do not reset
    };
    // Before "Zähler zurücksetzen" or "Artikel laden" (`what`): when there are sales,
    // asks whether to close the day first, and does.
    Offer offerBefore(const QString& what);

    // Asks for the drive and copies protocols and closes onto it; true when copied.
    bool USBSichern_Click();

private:
    RegisterFile m_settings;
    PagePrinter* m_printer;
    const Clock& m_clock;
    UserPrompts& m_prompts;
    QWidget* m_parent;
};
