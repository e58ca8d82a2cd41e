#pragma once

#include <QByteArray>

#include <memory>

struct evp_md_ctx_st;

namespace pellam {

// A running SHA-256 digest, computed by OpenSSL's libcrypto (which uses the
// processor's SHA instructions where it has them).
class Sha256
{
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256& other);
    Sha256& operator=(const Sha256& other);

    void add(const char* data, qint64 size);
    // The digest of everything added so far, as 64 lower-case hex digits.
    // The running state is left as it was, so more can be added after it.
    QByteArray hex() const;
    // Starts again from nothing.
    void reset();

    // The digest of `bytes` in one go.
    static QByteArray hexOf(const QByteArray& bytes);

private:
    struct Free
    {
        void operator()(evp_md_ctx_st* ctx) const;
    };
    std::unique_ptr<evp_md_ctx_st, Free> m_ctx;
};

} // namespace pellam
