#include "fileio/Sha256.h"

#include <openssl/evp.h>

#include <QtGlobal>

namespace pellam {

namespace {

// libcrypto fails these calls only when it cannot allocate a few hundred
// bytes; like Qt's own containers then, the program cannot go on.
void require(bool succeeded)
{
    if (!succeeded)
        qFatal("Out of memory for a SHA-256 digest");
}

evp_md_ctx_st* newContext()
{
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    require(ctx && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1);
    return ctx;
}

} // namespace

void Sha256::Free::operator()(evp_md_ctx_st* ctx) const
{
    EVP_MD_CTX_free(ctx);
}

Sha256::Sha256() : m_ctx(newContext()) {}

Sha256::~Sha256() = default;

Sha256::Sha256(const Sha256& other) : m_ctx(EVP_MD_CTX_new())
{
    require(m_ctx && EVP_MD_CTX_copy_ex(m_ctx.get(), other.m_ctx.get()) == 1);
}

Sha256& Sha256::operator=(const Sha256& other)
{
    if (this != &other)
        require(EVP_MD_CTX_copy_ex(m_ctx.get(), other.m_ctx.get()) == 1);
    return *this;
}

void Sha256::add(const char* data, qint64 size)
{
    // Only fails on a context that was never set up, which the constructor
    // rules out.
    if (size > 0)
        EVP_DigestUpdate(m_ctx.get(), data, size_t(size));
}

QByteArray Sha256::hex() const
{
    Sha256 copy(*this);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    require(EVP_DigestFinal_ex(copy.m_ctx.get(), digest, &length) == 1);
    return QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex();
}

void Sha256::reset()
{
    require(EVP_DigestInit_ex(m_ctx.get(), EVP_sha256(), nullptr) == 1);
}

QByteArray Sha256::hexOf(const QByteArray& bytes)
{
    Sha256 sha;
    sha.add(bytes.constData(), bytes.size());
    return sha.hex();
}

} // namespace pellam
