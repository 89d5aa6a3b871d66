/*
 * Turns a posted form into a numbered ticket file in the order folder. A request runs through
 * place(): the form is decoded, checked against the current menu and its token judged, and then a
 * single request per remembered token goes on to placeChecked(), which applies the limits, draws a
 * number and writes the file. The menu, the remembered answers and the waiting count each have
 * their own mutex, and no method here takes one while holding another.
 */
#include "webserver/OrderDesk.h"

#include "base/os/Files.h"
#include "base/settings/RegisterSettings.h"
#include "base/web/OrderFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <optional>
#include <sys/stat.h>

OrderDesk::OrderDesk(Config config)
    : m_config(std::move(config)), m_numbers(QDir(m_config.orderFolder).filePath(kCounterFile)),
      m_rateLimit(m_config.ordersPerMinute)
{
}

std::shared_ptr<const WebMenu> OrderDesk::menu()
{
    // Taken before the file is read: if the register replaces the file in between, the older stamp
    // is kept and the next call parses again. If stat fails, the stamp stays at its defaults, so a
    // missing file is remembered as an empty menu until one appears.
    FileStamp stamp;
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(m_config.settingsFile).constData(), &info) == 0) {
        // Seconds and nanoseconds become one number, so 2 s and 5 ns give 2000000005.
        stamp = {true, qint64(info.st_ino), qint64(info.st_size),
                 qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                 qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
    }
    const std::lock_guard lock(m_menuMutex);
    if (!m_menu || !(stamp == m_menuStamp)) {
        const auto settings = RegisterSettings::readFile(m_config.settingsFile);
        m_menu = std::make_shared<const WebMenu>(settings ? WebMenu::fromSettings(*settings)
                                                          : WebMenu());
        m_menuStamp = stamp;
    }
    // The caller shares ownership, so its menu stays whole when another thread puts a newer one in
    // place.
    return m_menu;
}

QString OrderDesk::pageToken(const WebMenu& menu, std::int64_t nowMs) const
{
    return m_pageTokens.issue(menu.fingerprint(), nowMs);
}

OrderDesk::Result OrderDesk::place(QByteArrayView formBody, const QString& client,
                                   const QDateTime& now, std::int64_t nowMs)
{
    Result refused;
    const auto fields = FormDecoding::decode(formBody, OrderForm::kMaxFields);
    if (!fields) {
        refused.problem = OrderProblem::Malformed;
        return refused;
    }
    const std::shared_ptr<const WebMenu> current = this->menu();
    const WebMenu& menu = *current;
    if (menu.isEmpty()) {
        refused.kind = Result::Kind::NoMenu;
        return refused;
    }
    const OrderForm form = OrderForm::check(*fields, menu);
    refused.place = form.place;
    if (form.problem == OrderProblem::MenuChanged)
        refused.chosen = form.lines;
    if (form.problem != OrderProblem::None) {
        refused.problem = form.problem;
        return refused;
    }
    // A non-empty fingerprint equals the current menu's by now, because check() returns
    // MenuChanged otherwise.
    const PageTokens::Verdict verdict = m_pageTokens.check(
        form.token, form.menuFingerprint.isEmpty() ? menu.fingerprint() : form.menuFingerprint,
        nowMs);
    auto expired = [&refused, &form] {
        refused.problem = OrderProblem::PageExpired;
        refused.chosen = form.lines;
        return refused;
    };
    if (verdict == PageTokens::Verdict::Invalid)
        return expired();

    // The same page sent twice (a double tap, a reload of the confirmation) is one order:
    // the second request gets the first one's answer, also once the page has expired.
    std::promise<Result> promise;
    // Whoever inserts the future does the work; a second request with that token finds it here and
    // blocks in get() until the promise is set. The wait happens outside the lock, so other tokens
    // are not held up.
    std::optional<std::shared_future<Result>> earlier;
    {
        const std::lock_guard lock(m_answersMutex);
        const auto known = m_answers.constFind(form.token);
        if (known != m_answers.constEnd()) {
            earlier = *known;
        } else if (verdict == PageTokens::Verdict::Valid) {
            m_answers.insert(form.token, promise.get_future().share());
            m_answerOrder.push_back(form.token);
            // Bounds the memory: with 4096 tokens queued, the next makes 4097 and the front one
            // loses its answer.
            if (m_answerOrder.size() > kRememberedTokens) {
                m_answers.remove(m_answerOrder.front());
                m_answerOrder.pop_front();
            }
        }
    }
    if (earlier)
        return earlier->get();
    if (verdict != PageTokens::Verdict::Valid)
        return expired();
    const Result result = placeChecked(form, menu, client, now, nowMs);
    // Set before the removal below, so requests already waiting get this answer, a refusal too.
    promise.set_value(result);
    if (result.kind != Result::Kind::Accepted) {
        // Not taken: the guest may send the same page again once the cause is gone.
        const std::lock_guard lock(m_answersMutex);
        m_answers.remove(form.token);
    }
    return result;
}

OrderDesk::Result OrderDesk::placeChecked(const OrderForm& form, const WebMenu& menu,
                                          const QString& client, const QDateTime& now,
                                          std::int64_t nowMs)
{
    Result result;
    result.place = form.place;
    // Asked first, so that a client over its limit costs no folder scan and no number.
    if (!m_rateLimit.allow(client, nowMs)) {
        result.kind = Result::Kind::RateLimited;
        return result;
    }
    if (tooManyWaiting(nowMs)) {
        result.kind = Result::Kind::TooManyWaiting;
        return result;
    }
    if (!Files::folderExists(m_config.orderFolder))
        Files::createFolder(m_config.orderFolder);
    // A number whose file is still waiting (a counter file lost or put back) is skipped.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const auto number = m_numbers.next();
        if (!number)
            break;
        OrderTicket ticket = OrderTicket::of(form, menu, *number, now);
        if (OrderFolder::writeOrder(m_config.orderFolder, ticket.fileName(), ticket.fileBytes())) {
            countWritten();
            result.kind = Result::Kind::Accepted;
            result.ticket = std::move(ticket);
            return result;
        }
        // If the file exists, the number was taken and the next one is tried; if it does not, the
        // write itself failed and more numbers would not help.
        if (!Files::fileExists(QDir(m_config.orderFolder).filePath(ticket.fileName())))
            break;
    }
    result.kind = Result::Kind::WriteFailed;
    return result;
}

bool OrderDesk::tooManyWaiting(std::int64_t nowMs)
{
    if (m_config.maxWaitingOrders <= 0)
        return false;
    const std::lock_guard lock(m_waitingMutex);
    // The folder is read at most once per interval: after a scan at 5000, a call at 5999 uses the
    // stored count and one at 6000 scans again. The initial -1 forces the first scan.
    if (m_lastScanMs < 0 || nowMs - m_lastScanMs >= kWaitingRescanMs) {
        int waiting = 0;
        QDirIterator it(m_config.orderFolder, QDir::Files | QDir::Hidden);
        while (it.hasNext())
            if (OrderFolder::isOrderFileName(it.nextFileInfo().fileName()))
                ++waiting;
        m_waiting = waiting;
        m_lastScanMs = nowMs;
    }
    return m_waiting >= m_config.maxWaitingOrders;
}

// Keeps the count growing between two scans; without it, a burst within one second would be
// measured against the old number.
void OrderDesk::countWritten()
{
    const std::lock_guard lock(m_waitingMutex);
    ++m_waiting;
}
