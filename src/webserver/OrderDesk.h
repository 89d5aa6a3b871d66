#pragma once

#include "webserver/ClientRateLimit.h"
#include "webserver/OrderForm.h"
#include "webserver/OrderNumbers.h"
#include "webserver/OrderTicket.h"
#include "webserver/PageTokens.h"
#include "webserver/WebMenu.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <mutex>

// Takes guests' orders: reads the register's articles fresh from its settings file, checks
// a sent form, and writes each accepted order as one whole file into the order folder,
// where the register's inbox prints it. An order needs the token of a page this desk
// handed out (pageToken). Safe to call from many request threads at once.
class OrderDesk
{
public:
    struct Config
    {
        QString settingsFile;
        QString orderFolder;
        int ordersPerMinute = 0;  // per client address; 0: no limit
        int maxWaitingOrders = 0; // unprinted orders from which new ones are refused; 0: none
    };

    struct Result
    {
        enum class Kind {
            Accepted,
            Refused,        // the form is not a valid order: `problem` says why
            RateLimited,    // this client sent too many orders just now
            TooManyWaiting, // the bar's printer is far behind: order at the counter
            NoMenu,         // the register's settings file holds no orderable article
            WriteFailed,    // the order folder cannot be written
        };
        Kind kind = Kind::Refused;
        OrderProblem problem = OrderProblem::None;
        OrderTicket ticket;      // Accepted
        QString place;           // what the guest typed, cleaned (to fill the form again)
        QList<OrderLine> chosen; // MenuChanged, PageExpired: what goes onto the new page
    };

    static constexpr int kRememberedTokens = 4096;
    static constexpr std::int64_t kWaitingRescanMs = 1000;
    static inline const QString kCounterFile = QStringLiteral(".Bestellnummer");

    explicit OrderDesk(Config config);

    // The orderable articles as the settings file holds them now; empty when it is
    // missing or unreadable. The file is looked at for every call; it is parsed again
    // only when it is another file (the register replaces it on every write) or its size
    // or time stamp changed.
    std::shared_ptr<const WebMenu> menu();

    // The token for a page showing `menu`, issued at `nowMs` (the steady clock of place()).
    QString pageToken(const WebMenu& menu, std::int64_t nowMs) const;

    // `client`: the sender's address (rate limit); `now`: the time printed on the order;
    // `nowMs`: a steady clock in milliseconds.
    Result place(QByteArrayView formBody, const QString& client, const QDateTime& now,
                 std::int64_t nowMs);

private:
    Result placeChecked(const OrderForm& form, const WebMenu& menu, const QString& client,
                        const QDateTime& now, std::int64_t nowMs);
    bool tooManyWaiting(std::int64_t nowMs);
    void countWritten();

    Config m_config;

    struct FileStamp
    {
        bool exists = false;
        qint64 inode = 0, size = 0, modifiedNs = 0, changedNs = 0;
        friend bool operator==(const FileStamp&, const FileStamp&) = default;
    };
    std::mutex m_menuMutex;
    FileStamp m_menuStamp;
    std::shared_ptr<const WebMenu> m_menu;

    OrderNumbers m_numbers;
    ClientRateLimit m_rateLimit;
    PageTokens m_pageTokens;

    // Answers by page token, so that a page sent twice is one order.
    std::mutex m_answersMutex;
    QHash<QString, std::shared_future<Result>> m_answers;
    std::deque<QString> m_answerOrder;

    std::mutex m_waitingMutex;
    int m_waiting = 0;
    std::int64_t m_lastScanMs = -1;
};
