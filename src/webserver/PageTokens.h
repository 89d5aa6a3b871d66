#pragma once

#include <QString>
#include <array>
#include <atomic>
#include <cstdint>

// The token each showing of the ordering page carries. The server signs it with a key it
// makes at start and never stores, over the time it was issued and the menu the page
// showed: an order is taken only with a token this server handed out (a form on another
// website cannot read one), for the menu it was made for, and not long ago. A restart makes
// the pages still open invalid; their guests get the page back with what they chose.
//   token = 12 hex digits issue time (ms) + 16 hex digits serial + 32 hex digits signature
// The serial (from a random start) makes each token unique, which the double-send
// protection needs; the signature, not the serial, is what cannot be guessed.
class PageTokens
{
public:
    static constexpr std::int64_t kLifetimeMs = 60 * 60 * 1000;
    static constexpr int kLength = 60;

    enum class Verdict {
        Valid,
        Expired, // signed by this server, but too old
        Invalid, // not one of ours, or for another menu
    };

    PageTokens();

    // `nowMs`: a steady clock in milliseconds, the same for issue and check.
    QString issue(const QString& menuFingerprint, std::int64_t nowMs) const;
    Verdict check(const QString& token, const QString& menuFingerprint, std::int64_t nowMs) const;

private:
    QByteArray signature(QByteArrayView issuedAndSerial, const QString& menuFingerprint) const;

    std::array<unsigned char, 32> m_key{};
    mutable std::atomic<std::uint64_t> m_serial{0};
};
