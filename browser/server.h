// The browser's HTTP server: serves the page and answers its requests on
// 127.0.0.1 only, each request carrying the random token printed in the
// address. It holds the open documents; requests are served one at a time
// (the page's connections run on the server's threads, the model on one).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "document.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace spanlight::browser {

// A token of 32 hexadecimal digits from the system's random source.
std::string random_token();

class BrowserServer {
 public:
  // `initial_file`: the results file named on the command line, which the
  // page opens first ("" for none).
  BrowserServer(std::string token, std::string initial_file);
  ~BrowserServer();

  // Binds 127.0.0.1 at `port` (0: a port the system chooses). False with
  // the reason in `error`.
  bool bind(int port, std::string& error);
  int port() const { return port_; }
  // "http://127.0.0.1:PORT/?token=TOKEN"
  std::string address() const;
  // Serves until stop() or File > Exit.
  void run();
  void stop();

  // The JSON answer to one API call; the HTTP layer only routes to it.
  // Public so that the views can be tested without a socket.
  nlohmann::json call(const std::string& name, const nlohmann::json& args);

 private:
  bool authorised(const httplib::Request& request) const;
  void serve_page(const httplib::Request& request, httplib::Response& response) const;
  Document* document(const nlohmann::json& args);
  nlohmann::json open(const nlohmann::json& args);
  nlohmann::json source(const nlohmann::json& args);
  nlohmann::json save_html(const nlohmann::json& args);

  std::unique_ptr<httplib::Server> http_;
  std::string token_;
  std::string initial_file_;
  int port_ = 0;
  std::mutex mutex_;
  std::map<int, std::unique_ptr<Document>> documents_;
  int next_document_ = 1;
};

}  // namespace spanlight::browser
