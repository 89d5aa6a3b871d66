/*
 * Issues and checks signed page tokens without keeping a list of them: all that check() needs is
 * in the token, the key and the menu's fingerprint. issue() and check() share signature(), so a
 * change to the signed bytes affects both alike.
 */
#include "webserver/PageTokens.h"

#include <QByteArray>
#include <sodium.h>
#include <stdexcept>

namespace {
// 12 + 16 digits and 16 bytes as 32 digits make the 60 of kLength; change them together.
constexpr int kTimeDigits = 12;
constexpr int kSerialDigits = 16;
constexpr int kSignatureBytes = 16;
} // namespace

PageTokens::PageTokens()
{
    static_assert(sizeof m_key == crypto_auth_KEYBYTES);
    // A return of 1 means already initialised and is fine.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot be started");
    crypto_auth_keygen(m_key.data());
    std::uint64_t start = 0;
    randombytes_buf(&start, sizeof start);
    m_serial = start;
}

QByteArray PageTokens::signature(QByteArrayView issuedAndSerial,
                                 const QString& menuFingerprint) const
{
    const QByteArray message = issuedAndSerial.toByteArray() + '|' + menuFingerprint.toUtf8();
    unsigned char mac[crypto_auth_BYTES];
    crypto_auth(mac, reinterpret_cast<const unsigned char*>(message.constData()),
                std::size_t(message.size()), m_key.data());
    return QByteArray(reinterpret_cast<const char*>(mac), kSignatureBytes);
}

QString PageTokens::issue(const QString& menuFingerprint, std::int64_t nowMs) const
{
    // 1000 ms becomes "0000000003e8". The atomic increment gives threads issuing at once different
    // serials.
    const QByteArray head =
        QByteArray::number(qint64(nowMs), 16).rightJustified(kTimeDigits, '0').right(kTimeDigits) +
        QByteArray::number(qulonglong(m_serial++), 16).rightJustified(kSerialDigits, '0');
    return QString::fromLatin1(head + signature(head, menuFingerprint).toHex());
}

PageTokens::Verdict PageTokens::check(const QString& token, const QString& menuFingerprint,
                                      std::int64_t nowMs) const
{
    if (token.size() != kLength)
        return Verdict::Invalid;
    const QByteArray bytes = token.toLatin1();
    // Capitals are refused too, so a token has one spelling only and cannot pass as a second one.
    for (const char c : bytes)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return Verdict::Invalid;
    const QByteArrayView head = QByteArrayView(bytes).first(kTimeDigits + kSerialDigits);
    const QByteArray given = QByteArray::fromHex(bytes.mid(head.size()));
    const QByteArray expected = signature(head, menuFingerprint);
    if (given.size() != kSignatureBytes ||
        sodium_memcmp(given.constData(), expected.constData(), kSignatureBytes) != 0)
        return Verdict::Invalid;
    bool ok = false;
    const std::int64_t issued = bytes.left(kTimeDigits).toLongLong(&ok, 16);
    // A token from the future was not issued by this clock.
    if (!ok || issued > nowMs)
        return Verdict::Invalid;
    // Reached only with a matching signature. Exactly 3600000 ms is still valid.
    return nowMs - issued > kLifetimeMs ? Verdict::Expired : Verdict::Valid;
}
