// HTTPS is verified: a server whose certificate no authority signed is refused before any
// request is sent.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "engine/net/HttpClient.h"

using namespace std::chrono_literals;

namespace {

// A TLS server on 127.0.0.1 with a fresh self-signed certificate for 127.0.0.1. It completes
// handshakes when the client accepts them and answers "HTTP/1.1 200" to anything.
class SelfSignedServer {
public:
    // Builds the certificate and context, then the socket, and starts the thread last, because
    // serve uses both ctx_ and listener_ from its first pass.
    SelfSignedServer() {
        key_ = EVP_EC_gen("P-256");
        cert_ = X509_new();
        // X.509 versions count from zero, so 2 means version 3.
        X509_set_version(cert_, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
        // Valid from an hour ago until an hour ahead, so the dates are not what gets the
        // certificate refused.
        X509_gmtime_adj(X509_getm_notBefore(cert_), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert_), 3600);
        X509_set_pubkey(cert_, key_);
        X509_NAME* name = X509_get_subject_name(cert_);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name and the key signs its own certificate, which leaves
        // no authority to vouch for it.
        X509_set_issuer_name(cert_, name);
        X509_sign(cert_, key_, EVP_sha256());
        ctx_ = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(ctx_, cert_);
        SSL_CTX_use_PrivateKey(ctx_, key_);

        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero here, so bind picks a free one and getsockname below reads back
        // which.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 4);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~SelfSignedServer() {
        // Shutting the listener down makes a blocked accept return an error, which ends serve. The
        // join has to come before the frees because the thread may still be using ctx_.
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
        SSL_CTX_free(ctx_);
        X509_free(cert_);
        EVP_PKEY_free(key_);
    }
    int port() const { return port_; }
    int handshakesCompleted() const { return completed_; }

private:
    void serve() {
        while (!stop_) {
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) return;
            SSL* ssl = SSL_new(ctx_);
            SSL_set_fd(ssl, fd);
            // Gives 1 only for a finished handshake. A client that rejects the certificate breaks
            // off before that, so the count stays as it was.
            if (SSL_accept(ssl) == 1) {
                ++completed_;
                char buffer[4096];
                SSL_read(ssl, buffer, sizeof buffer);
                const char reply[] =
                    "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
                // Leaves out the array's closing NUL, so the body is exactly the two bytes that
                // Content-Length announces.
                SSL_write(ssl, reply, sizeof reply - 1);
                SSL_shutdown(ssl);
            }
            SSL_free(ssl);
            ::close(fd);
        }
    }

    EVP_PKEY* key_ = nullptr;
    X509* cert_ = nullptr;
    SSL_CTX* ctx_ = nullptr;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> completed_{0};
};

TEST(HttpsVerification, AnUntrustedCertificateIsRefused) {
    SelfSignedServer server;
    // A client of the test's own rather than the shared one; its responses are delivered by
    // calling dispatchResponses by hand.
    eng::HttpClient client;
    client.start();
    bool delivered = false;
    eng::HttpRequest* request = eng::HttpRequest::create();
    request->setUrl("https://127.0.0.1:" + std::to_string(server.port()) + "/secret");
    request->setResponseCallback(nullptr, [&](eng::HttpClient*, eng::HttpResponse* response) {
        delivered = true;
        EXPECT_FALSE(response->isSucceed());
        EXPECT_EQ(response->getResponseCode(), 0);
        EXPECT_NE(response->getErrorBuffer().find("certificate"), std::string::npos)
            << response->getErrorBuffer();
    });
    client.send(request);
    ASSERT_TRUE(client.waitForResponses(1, 20s));
    client.dispatchResponses();
    // Without this, a callback that never ran would skip the expectations inside it and the test
    // would still pass.
    EXPECT_TRUE(delivered);
    // With no finished handshake there was no channel to send the /secret request over.
    EXPECT_EQ(server.handshakesCompleted(), 0);
    client.stop();
    eng::AutoreleasePool::current().drain();
}

}  // namespace
