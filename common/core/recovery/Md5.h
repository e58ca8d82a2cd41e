#pragma once

#include <QByteArray>

#include <memory>

struct evp_md_ctx_st;

namespace pellam {

// A running MD5 digest by libcrypto: the checksum PAR 2.0 files use for
// their packets, files and slices.
class Md5
{
public:
    Md5();
    ~Md5();
    Md5(const Md5& other);
    Md5& operator=(const Md5& other);

    void add(const char* data, qint64 size);
    void add(const QByteArray& bytes) { add(bytes.constData(), bytes.size()); }
    // `count` zero bytes, as a short slice is padded.
    void addZeros(qint64 count);
    // The 16 bytes of the digest of everything added so far; more may be
    // added after it.
    QByteArray digest() const;

    static QByteArray of(const QByteArray& bytes);

private:
    struct Free
    {
        void operator()(evp_md_ctx_st* ctx) const;
    };
    std::unique_ptr<evp_md_ctx_st, Free> m_ctx;
};

} // namespace pellam
