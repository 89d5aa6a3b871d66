#pragma once

#include <QStringList>

// "TOVI-Kasse --festival-auswertung DIR… --pdf FILE --csv FILE": the festival report on
// any machine, also one without a display. Runs instead of the register: no window, no
// program folder lock, nothing of the register's own folder is touched.
//
// Exit codes: 0 the report was written and everything was counted; 1 it was written, but
// some lines, files or folders were not counted (each told on stderr and in the report);
// 2 nothing was written (wrong command line, no register folder, a file not writable).
namespace FestivalCommandLine {

inline constexpr char kOption[] = "--festival-auswertung";

// Whether the command line asks for the festival report.
bool wanted(int argc, char* argv[]);
// Starts Qt without a display (fonts of the offscreen platform), writes the report.
int run(int argc, char* argv[]);

// The parsed command line; `error` is set when it cannot be used.
struct Request
{
    QStringList folders;
    QString pdf;
    QString csv;
    QString error;
};
Request parse(const QStringList& arguments);

} // namespace FestivalCommandLine
