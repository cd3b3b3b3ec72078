/*
 * Runs the configuration dialog as a web server on the loopback address. A pre-routing check
 * refuses every request that lacks the token, the page is served at /, and each /api route holds
 * one mutex around its DialogSession call, so requests reach the session one at a time. After each
 * API reply, a closed session stops the server, which ends listen_after_bind, and the run returns
 * 0. The address is printed only after binding, so it carries the actual port.
 */
#include "config/dialog_server.h"

#include <httplib.h>

#include <iostream>
#include <random>

#include "config/desktop.h"
#include "config_page.h"

namespace spanlight::config {

namespace {

std::string random_token() {
  std::random_device device;
  static const char kHex[] = "0123456789abcdef";
  std::string token;
  // device() % 16 picks one of the 16 digits for each character, so the 32 characters carry 128
  // bits.
  for (int i = 0; i < 32; ++i) token += kHex[device() % 16];
  return token;
}

// Compares in time independent of where the texts differ.
bool same_token(const std::string& given, const std::string& token) {
  // A length mismatch returns at once. For equal lengths, every byte's XOR is ORed in, so any
  // differing byte leaves a non-zero result.
  if (given.size() != token.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < token.size(); ++i)
    difference |= static_cast<unsigned char>(given[i] ^ token[i]);
  return difference == 0;
}

}  // namespace

int run_dialog_server(const ConfigRequest& request, const std::string& driver_path) {
  DialogSession session(request.project_dir, driver_path);
  const std::string token = random_token();
  httplib::Server server;
  std::mutex session_mutex;

  server.set_pre_routing_handler([&](const httplib::Request& req, httplib::Response& res) {
    // The token can come as the query parameter from the printed address or as the
    // X-Spanlight-Token header; when both are present, the query parameter wins.
    const std::string given =
        req.has_param("token") ? req.get_param_value("token") : req.get_header_value("X-Spanlight-Token");
    if (same_token(given, token)) return httplib::Server::HandlerResponse::Unhandled;
    res.status = 403;
    res.set_content("Forbidden: this address needs the token that spconfig printed.\n", "text/plain");
    return httplib::Server::HandlerResponse::Handled;
  });
  server.Get("/", [&](const httplib::Request&, httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    res.set_content(std::string(embedded::config_page::dialog_html), "text/html; charset=utf-8");
  });
  const auto reply = [&](httplib::Response& res, const std::string& body) {
    res.set_header("Cache-Control", "no-store");
    res.set_content(body, "application/json");
    // Checked after every API call, so the call that closes the session is the one that stops
    // serving.
    if (session.closed()) server.stop();
  };
  server.Get("/api/state", [&](const httplib::Request&, httplib::Response& res) {
    std::lock_guard<std::mutex> lock(session_mutex);
    reply(res, session.state_json());
  });
  server.Post("/api/change", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard<std::mutex> lock(session_mutex);
    reply(res, session.change(req.body));
  });
  server.Post("/api/ok", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard<std::mutex> lock(session_mutex);
    reply(res, session.ok(req.body));
  });
  server.Post("/api/retry", [&](const httplib::Request&, httplib::Response& res) {
    std::lock_guard<std::mutex> lock(session_mutex);
    reply(res, session.retry());
  });
  server.Post("/api/cancel", [&](const httplib::Request&, httplib::Response& res) {
    std::lock_guard<std::mutex> lock(session_mutex);
    reply(res, session.cancel());
  });

  int port = request.port;
  if (port == 0) {
    // bind_to_any_port reports failure as a negative port, while bind_to_port returns a bool that
    // is mapped to -1 here, so both failures meet the same check.
    port = server.bind_to_any_port("127.0.0.1");
  } else if (!server.bind_to_port("127.0.0.1", port)) {
    port = -1;
  }
  if (port < 0) {
    // The port is named in the message only when a specific one was asked for.
    std::cerr << "spconfig: cannot listen on 127.0.0.1" << (request.port ? ":" + std::to_string(request.port) : "")
              << '\n';
    return 1;
  }
  const std::string address = "http://127.0.0.1:" + std::to_string(port) + "/?token=" + token;
  std::cout << address << std::endl;
  if (request.open_browser) open_in_browser(address);
  server.listen_after_bind();
  return 0;
}

}  // namespace spanlight::config
