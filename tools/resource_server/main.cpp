// resource_server: serves a folder over HTTP, or HTTPS with --cert/--key (PEM files), on a loopback port
// until it is stopped (SIGINT/SIGTERM). Small replies leave at once (TCP_NODELAY) and many clients may
// connect at the same moment.
// Usage: see `usage` below; a flag that is unknown or lacks its value is named in the error (exit 2).
// Prints "listening on http://HOST:PORT" (or https://), then one line per request: "STATUS PATH".
#include <charconv>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <httplib.h>
#include <sys/socket.h>

#include "AnsweringThreads.h"

namespace {

httplib::Server* runningServer = nullptr;

// Each open connection holds one answering thread while it is kept alive, so there may be enough for many
// clients that each keep ten connections; and connections are kept for many requests.
constexpr std::size_t answeringThreads = 64;
constexpr std::size_t requestsPerConnection = 1000;
// Connection attempts waiting to be accepted (the library listens with 5, which drops attempts when ten
// open at once, and a dropped attempt costs the client a second).
constexpr int listenQueue = 1024;

constexpr const char* usage =
    "usage: resource_server --root DIR [--port N] [--host ADDRESS] [--cert FILE --key FILE] [--help]\n"
    "  --root  the folder to serve (required)\n"
    "  --port  the port, 0..65535 (default 0: any free port; the address is printed)\n"
    "  --host  the address to listen on (default 127.0.0.1)\n"
    "  --cert  PEM certificate and --key its PEM private key: HTTPS (default: plain HTTP)\n"
    "  --help  prints this text\n";

struct Options {
    std::string root;
    std::string host = "127.0.0.1";
    std::string cert;
    std::string key;
    int port = 0;
    bool help = false;
};

class OptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A port number 0..65535 (0: any free port).
int parsePort(const std::string& text) {
    int port = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535)
        throw OptionError("--port needs a port number 0..65535, not '" + text + "'");
    return port;
}

Options parseOptions(const std::vector<std::string>& args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--help" || flag == "-h") {
            options.help = true;
            continue;
        }
        std::string* text = flag == "--root"   ? &options.root
                            : flag == "--host" ? &options.host
                            : flag == "--cert" ? &options.cert
                            : flag == "--key"  ? &options.key
                                               : nullptr;
        if (!text && flag != "--port") throw OptionError("unknown option '" + flag + "'");
        if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0)
            throw OptionError(flag + " needs a value");
        const std::string& value = args[++i];
        if (text)
            *text = value;
        else
            options.port = parsePort(value);
    }
    if (options.help) return options;
    if (options.root.empty()) throw OptionError("--root DIR is required");
    if (!std::filesystem::is_directory(options.root))
        throw OptionError("--root " + options.root + " is not a folder");
    if (options.cert.empty() != options.key.empty()) throw OptionError("--cert and --key go together");
    return options;
}

void stopServer(int) {
    if (runningServer != nullptr) runningServer->stop();
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const OptionError& error) {
        std::cerr << "resource_server: " << error.what() << "\n" << usage;
        return 2;
    }
    if (options.help) {
        std::cout << usage;
        return 0;
    }
    const std::string& root = options.root;
    const std::string& host = options.host;
    const std::string& cert = options.cert;
    const std::string& key = options.key;
    int port = options.port;
    const bool tls = !cert.empty();
    std::unique_ptr<httplib::Server> owned;
    if (tls)
        owned = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    else
        owned = std::make_unique<httplib::Server>();
    httplib::Server& server = *owned;
    // Small replies go out at once instead of waiting for the client's acknowledgement of the headers.
    server.set_tcp_nodelay(true);
    server.new_task_queue = [] { return new AnsweringThreads(answeringThreads); };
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
    // One write per line: answering threads log at the same time, and their lines must not interleave.
    server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
        std::cout << std::to_string(response.status) + " " + request.path + "\n" << std::flush;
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
