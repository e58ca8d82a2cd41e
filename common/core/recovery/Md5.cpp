/*
 * Wraps a libcrypto digest context so that a running MD5 can be copied, and read midway. Each
 * object owns its own context, and a failed set-up, copy or final step ends the program through
 * require(). Zero padding goes through add() like data.
 */
#include "recovery/Md5.h"

#include <openssl/evp.h>

#include <QtGlobal>

namespace pellam {

namespace {

// As for SHA-256: these calls fail only when a few bytes cannot be had.
void require(bool succeeded)
{
    if (!succeeded)
        qFatal("Out of memory for an MD5 digest");
}

evp_md_ctx_st* newContext()
{
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    require(ctx && EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) == 1);
    return ctx;
}

} // namespace

void Md5::Free::operator()(evp_md_ctx_st* ctx) const
{
    EVP_MD_CTX_free(ctx);
}

Md5::Md5() : m_ctx(newContext()) {}

Md5::~Md5() = default;

Md5::Md5(const Md5& other) : m_ctx(EVP_MD_CTX_new())
{
    require(m_ctx && EVP_MD_CTX_copy_ex(m_ctx.get(), other.m_ctx.get()) == 1);
}

Md5& Md5::operator=(const Md5& other)
{
    // Copying a context onto itself is skipped; otherwise the context already held is reused.
    if (this != &other)
        require(EVP_MD_CTX_copy_ex(m_ctx.get(), other.m_ctx.get()) == 1);
    return *this;
}

void Md5::add(const char* data, qint64 size)
{
    if (size > 0)
        EVP_DigestUpdate(m_ctx.get(), data, size_t(size));
}

void Md5::addZeros(qint64 count)
{
    static const char zeros[64 * 1024] = {};
    for (; count > 0; count -= qint64(sizeof zeros))
        add(zeros, qMin(count, qint64(sizeof zeros)));
}

QByteArray Md5::digest() const
{
    // Finalising ends a context, so a copy is finalised and this one can take more bytes.
    Md5 copy(*this);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    require(EVP_DigestFinal_ex(copy.m_ctx.get(), digest, &length) == 1);
    return QByteArray(reinterpret_cast<const char*>(digest), int(length));
}

QByteArray Md5::of(const QByteArray& bytes)
{
    Md5 md5;
    md5.add(bytes);
    return md5.digest();
}

} // namespace pellam
