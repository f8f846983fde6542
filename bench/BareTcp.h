#pragma once
// The floor of the TCP benchmarks: a client on a raw socket (low delay, blocking reads after a
// poll) that does only the exchanges: frames the command, sends it, reads until the reply is a
// complete packet whose checksum holds.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

class BareTcpClient {
  public:
    BareTcpClient() {
        frame_.reserve(256);
        reply_.reserve(4096);
    }
    ~BareTcpClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    BareTcpClient(const BareTcpClient&) = delete;
    BareTcpClient& operator=(const BareTcpClient&) = delete;

    bool connect(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ < 0) return false;
        const int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }

    // One exchange; false when the line failed or no good reply came within 3 s.
    bool exchange(const std::string& command, char id) {
        frame_ = command;
        frame_ += ':';
        frame_ += std::to_string(LineSum(command.data(), command.size()));
        frame_ += ',';
        frame_ += id;
        frame_ += ";\r\n";
        for (size_t sent = 0; sent < frame_.size();) {
            const ssize_t n = ::write(fd_, frame_.data() + sent, frame_.size() - sent);
            if (n <= 0) return false;
            sent += size_t(n);
        }
        reply_.clear();
        char buf[4096];
        while (!VerifiedReply(reply_)) {
            pollfd p{fd_, POLLIN, 0};
            const ssize_t n = ::poll(&p, 1, 3000) > 0 ? ::read(fd_, buf, sizeof buf) : -1;
            if (n <= 0) return false;
            reply_.append(buf, size_t(n));
        }
        return true;
    }

    // The logger's checksum of text[0, end): its bytes summed, 255 taken off past 255; a text
    // that does not start with "$" is summed as if it did.
    static int LineSum(const char* text, size_t end) {
        int sum = end > 0 && text[0] == '$' ? 0 : '$';
        for (size_t i = 0; i < end; ++i) {
            sum += static_cast<unsigned char>(text[i]);
            if (sum >= 256) sum -= 255;
        }
        return sum;
    }

    // A whole packet "$payload:sum,id#" at the end of what was read, with a checksum that holds.
    static bool VerifiedReply(const std::string& reply) {
        if (reply.empty() || reply.back() != '#') return false;
        const size_t dollar = reply.rfind('$');
        if (dollar == std::string::npos) return false;
        const size_t colon = reply.find(':', dollar);
        if (colon == std::string::npos) return false;
        const size_t comma = reply.find(',', colon);
        if (comma == std::string::npos) return false;
        const std::string sum = std::to_string(LineSum(reply.data() + dollar, colon - dollar));
        return reply.compare(colon + 1, comma - colon - 1, sum) == 0;
    }

  private:
    int fd_ = -1;
    std::string frame_, reply_;
};
