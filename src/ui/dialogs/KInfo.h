#pragma once

#include "base/settings/RegisterFile.h"
#include "core/printers/PrintJob.h"
#include "core/sale/SalesEvaluation.h"

#include <QDialog>
#include <array>

class Clock;
class PagePrinter;
class QLabel;
class QPushButton;
class UserPrompts;

// The cash information "Auswertung": units sold per article, opening cash, cash balance
// and takings, as the settings file holds them when the window opens, and the printed
// report "Kassen-Auswertung". It only reads; created afresh for each opening and shown
// modally. Stored values that are not numbers are shown as stored, the amounts that
// depend on them read "Fehler", and a note under the counts says which values they were.
class KInfo : public QDialog
{
    Q_OBJECT

public:
    // `printer` may be null (a register without a printer): "Drucken" then says so.
    KInfo(RegisterFile settings, PagePrinter* printer, const Clock& clock, UserPrompts& prompts,
          QWidget* parent = nullptr);

    // Reads the evaluation and fills the labels.
    void Form_Load();
    // Asks for the registers' folders and writes the report across them.
    void FestivalAuswertung_Click();
    // Prints the report; a report that did not print is named and can be printed again.
    void UMSDruck_Click();
    void KICLose_Click();
    // "Tagesabschluss": archive, print and reset (DayCloseCommands), then show the zeros.
    void TagAbschluss_Click();
    // "Auf USB-Stick sichern": protocols and closes onto a chosen drive.
    void USBSichern_Click();
    // Whether a day close reset the counters while the window was open: the main window
    // then reloads them.
    bool countersReset() const { return m_countersReset; }

    static constexpr int kCountLabels = ArticleTable::kSlots;
    QLabel* POS(int index) const { return m_counts.at(index); }
    QLabel* PosT(int index) const { return m_names.at(index); }
    QLabel* AnfBest() const { return m_amounts[0]; }
    QLabel* GesBest() const { return m_amounts[1]; }
    QLabel* UmS() const { return m_amounts[2]; }
    QLabel* problemNote() const { return m_problemNote; }
    QPushButton* FestivalAuswertung() const { return m_festival; }
    QPushButton* UMSDruck() const { return m_print; }
    QPushButton* KICLose() const { return m_close; }
    QPushButton* TagAbschluss() const { return m_dayClose; }
    QPushButton* USBSichern() const { return m_backup; }
    const SalesEvaluation& evaluation() const { return m_evaluation; }

private:
    void createControls();
    void tellAboutPrint(const PrintJobResult& result);

    RegisterFile m_settings;
    PagePrinter* m_printer;
    const Clock& m_clock;
    UserPrompts& m_prompts;
    SalesEvaluation m_evaluation;

    std::array<QLabel*, kCountLabels> m_counts{};
    std::array<QLabel*, kCountLabels> m_names{};
    std::array<QLabel*, 3> m_amounts{}; // AnfBest, GesBest, UmS
    QLabel* m_problemNote = nullptr;
    QPushButton* m_festival = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_dayClose = nullptr;
    QPushButton* m_backup = nullptr;
    bool m_countersReset = false;
};
