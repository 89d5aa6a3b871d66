#pragma once

#include "core/settings/ArticleList.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The article list file: exactly 108 lines in Windows-1252, each written with CR LF
// (read also in UTF-8 and past a byte-order mark, as an editor may have saved it):
// lines 1-36 the names, 37-72 the prices (as typed), 73-108 the key colours as decimal
// colour numbers with a blank or "-" before and one blank after (" 4227327 "). A line
// read ends at CR or CR LF; a lone LF stays part of the line. Lines after 108 are ignored.
namespace ArticleListFile {

constexpr int kLines = 3 * ArticleList::kSlots;
// A list of 36 names, prices and colour numbers is a few kilobytes; anything above this
// is not a list, and reading it whole would only make the dialog hang.
constexpr qint64 kMaxBytes = 1024 * 1024;

// " 255 ", "-2147483633 ": a system colour (from 0x80000000 up) is written as the
// negative number it reads as.
QString colorText(std::uint32_t color);
// The colour of a colour line, blanks around the number ignored; nullopt for anything
// that is not a colour number (a word, a fraction, a number out of range).
std::optional<std::uint32_t> colorFromText(const QString& line);

// The exact bytes of a saved list. A CR inside a text would end its line early and shift
// every later line, so it is written as a blank.
QByteArray encode(const ArticleList& list);

// What reading found. `list` holds the loaded names, prices and colours; a colour line
// that is not a colour number keeps the colour given as `currentColors`.
struct ReadResult
{
    enum class Problem { None, Unreadable, TooLarge, Binary, TooFewLines };
    Problem problem = Problem::None;
    int lineCount = 0;
    ArticleList list;
    // A German sentence naming the problem and the file; empty when there is none.
    QString message;
    bool ok() const { return problem == Problem::None; }
};

// A file that is not a whole article list (missing, unreadable, binary, too large,
// fewer than 108 lines) is refused as a whole: loading a list also resets the sales
// counters, which cannot be undone, so only a complete list may do that.
ReadResult parse(const QByteArray& bytes,
                 const std::array<std::uint32_t, ArticleList::kSlots>& currentColors,
                 const QString& path = QString());
ReadResult read(const QString& path,
                const std::array<std::uint32_t, ArticleList::kSlots>& currentColors);

// Writes the list to a temporary file beside `path` and renames it over `path`, so that a
// full disk or a read-only folder never leaves half a list under the chosen name.
// Returns a German sentence saying why the list was not saved, or nullopt on success.
std::optional<QString> write(const QString& path, const ArticleList& list);

} // namespace ArticleListFile
