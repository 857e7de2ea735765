// resource_server: serves a folder over HTTP, or HTTPS with --cert/--key (PEM files), on a loopback port
// until it is stopped (SIGINT/SIGTERM). Small replies leave at once (TCP_NODELAY) and many clients may
// connect at the same moment.
// Usage: resource_server --root DIR --port N [--host 127.0.0.1] [--cert FILE --key FILE].
// Prints "listening on http://HOST:PORT" (or https://).
#include <charconv>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <httplib.h>
#include <sys/socket.h>

namespace {

httplib::Server* runningServer = nullptr;

// Each open connection holds one answering thread while it is kept alive, so there are enough for many
// clients that each keep ten connections; and connections are kept for many requests.
constexpr std::size_t answeringThreads = 64;
constexpr std::size_t requestsPerConnection = 1000;
// Connection attempts waiting to be accepted (the library listens with 5, which drops attempts when ten
// open at once, and a dropped attempt costs the client a second).
constexpr int listenQueue = 1024;

constexpr const char* usage =
    "usage: resource_server --root DIR --port N [--host 127.0.0.1] [--cert FILE --key FILE]\n";

// A port number 0..65535 (0: any free port); none for anything else.
std::optional<int> parsePort(std::string_view text) {
    int port = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535)
        return std::nullopt;
    return port;
}

void stopServer(int) {
    if (runningServer != nullptr) runningServer->stop();
}

} // namespace

int main(int argc, char** argv) {
    std::string root;
    std::string host = "127.0.0.1";
    std::string cert;
    std::string key;
    int port = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--root") {
            root = argv[i + 1];
        } else if (flag == "--port") {
            const auto parsed = parsePort(argv[i + 1]);
            if (!parsed) {
                std::cerr << usage;
                return 2;
            }
            port = *parsed;
        } else if (flag == "--host") {
            host = argv[i + 1];
        } else if (flag == "--cert") {
            cert = argv[i + 1];
        } else if (flag == "--key") {
            key = argv[i + 1];
        }
    }
    if (root.empty() || !std::filesystem::is_directory(root)) {
        std::cerr << usage;
        return 2;
    }
    if (cert.empty() != key.empty()) {
        std::cerr << "resource_server: --cert and --key go together\n";
        return 2;
    }
    const bool tls = !cert.empty();
    std::unique_ptr<httplib::Server> owned;
    if (tls)
        owned = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    else
        owned = std::make_unique<httplib::Server>();
    httplib::Server& server = *owned;
    // Small replies go out at once instead of waiting for the client's acknowledgement of the headers.
    server.set_tcp_nodelay(true);
    server.new_task_queue = [] { return new httplib::ThreadPool(answeringThreads); };
    server.set_keep_alive_max_count(requestsPerConnection);
    int listening = -1;
    server.set_socket_options([&listening](socket_t socket) {
        httplib::default_socket_options(socket);
        listening = socket;
    });
    if (!server.is_valid()) {
        std::cerr << "resource_server: cannot use the certificate " << cert << " and key " << key << "\n";
        return 1;
    }
    if (!server.set_mount_point("/", root)) {
        std::cerr << "resource_server: cannot serve " << root << "\n";
        return 1;
    }
    server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
        std::cout << response.status << " " << request.path << std::endl;
    });
    if (port == 0)
        port = server.bind_to_any_port(host);
    else if (!server.bind_to_port(host, port))
        port = -1;
    if (port > 0 && (listening < 0 || ::listen(listening, listenQueue) != 0)) port = -1;
    if (port <= 0) {
        std::cerr << "resource_server: cannot listen on " << host << "\n";
        return 1;
    }
    runningServer = &server;
    std::signal(SIGINT, stopServer);
    std::signal(SIGTERM, stopServer);
    std::cout << "listening on " << (tls ? "https://" : "http://") << host << ":" << port << std::endl;
    server.listen_after_bind();
    return 0;
}
