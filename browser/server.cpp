/*
 * Serves the browser page and a JSON API over HTTP on the loopback address only, and a pre-routing
 * handler checks every request for the session token first. Page files come from the embedded set,
 * with the token written into index.html so that its script can send it back. Each POST to
 * /api/<name> is parsed into an argument object and dispatched by call() under one mutex. That
 * mutex guards the table of open documents, keyed by increasing ids. bind() must succeed before
 * run(), which blocks listening until stop() is called, as the "exit" request does.
 */
#include "server.h"

#include <httplib.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "html_report.h"
#include "json_views.h"
#include "page_files.h"
#include "source_files.h"

namespace spanlight::browser {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Scripts send the token in this header; a plain browser load of the address passes it as the
// "token" query parameter instead.
constexpr const char* kTokenHeader = "X-Spbrowse-Token";
// With a parameter the type is not one that cpp-httplib compresses: on
// loopback compressing only costs time (brotli takes seconds over a big
// tree).
constexpr const char* kJsonType = "application/json; charset=utf-8";

json error(const std::string& text) { return json{{"error", text}}; }

// Only JSON integers are accepted; a missing key or any other type gives the fallback, -1 unless
// given, which no index check lets through.
int int_arg(const json& args, const char* name, int fallback = -1) {
  const auto it = args.find(name);
  return it != args.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

std::string text_arg(const json& args, const char* name) {
  const auto it = args.find(name);
  return it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool flag_arg(const json& args, const char* name) {
  const auto it = args.find(name);
  return it != args.end() && it->is_boolean() && it->get<bool>();
}

// The folders and the files with extension `ext` (any when empty) of a
// folder, for the page's open and save dialogs. Names only: no file is read.
json list_folder(const json& args) {
  // Errors are collected in the code instead of thrown. A folder that cannot be opened gives empty
  // lists, and a failure mid-listing ends it early.
  std::error_code failed;
  fs::path dir = text_arg(args, "dir");
  // With no folder given, the listing starts at the process's current directory.
  if (dir.empty()) dir = fs::current_path(failed);
  dir = fs::absolute(dir, failed).lexically_normal();
  const std::string ext = text_arg(args, "ext");
  json folders = json::array(), files = json::array();
  for (fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, failed), end;
       !failed && it != end; it.increment(failed)) {
    const std::string name = it->path().filename().string();
    std::error_code ignored;
    if (it->is_directory(ignored)) {
      folders.push_back(name);
    } else if (ext.empty() || (name.size() > ext.size() &&
                               std::equal(ext.rbegin(), ext.rend(), name.rbegin(), [](char a, char b) {
                                 return std::tolower(static_cast<unsigned char>(a)) ==
                                        std::tolower(static_cast<unsigned char>(b));
                               }))) {
      files.push_back(name);
    }
  }
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  std::string shown = dir.string();
  // A normalized folder can end in a separator; it is dropped except for the root "/" itself.
  if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  return json{{"dir", shown}, {"parent", dir.parent_path().string()}, {"folders", folders}, {"files", files}};
}

}  // namespace

// Each of eight random draws contributes four hex digits from its low 16 bits, giving a
// 32-character token.
std::string random_token() {
  std::random_device source;
  std::string token;
  static const char kDigits[] = "0123456789abcdef";
  for (int i = 0; i < 8; i++) {
    const unsigned value = source();
    for (int nibble = 0; nibble < 4; nibble++) token += kDigits[(value >> (4 * nibble)) & 0xF];
  }
  return token;
}

BrowserServer::BrowserServer(std::string token, std::string initial_file)
    : http_(std::make_unique<httplib::Server>()), token_(std::move(token)), initial_file_(std::move(initial_file)) {
  // Runs before routing, so pages and API calls alike are refused with 403 unless the token
  // matches.
  http_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
    if (authorised(request)) return httplib::Server::HandlerResponse::Unhandled;
    response.status = 403;
    response.set_content("Forbidden\n", "text/plain");
    return httplib::Server::HandlerResponse::Handled;
  });
  http_->Get("/", [this](const httplib::Request& request, httplib::Response& response) {
    serve_page(request, response);
  });
  http_->Get(R"(/page/([A-Za-z0-9_.-]+))", [this](const httplib::Request& request, httplib::Response& response) {
    serve_page(request, response);
  });
  http_->Post(R"(/api/([a-z_]+))", [this](const httplib::Request& request, httplib::Response& response) {
    // Parsing does not throw; malformed or non-object bodies become an empty object, so every
    // argument falls back to its default.
    json args = json::parse(request.body, nullptr, false);
    if (args.is_discarded() || !args.is_object()) args = json::object();
    const json answer = call(request.matches[1], args);
    response.set_header("Cache-Control", "no-store");
    // Invalid UTF-8 in names or source text is replaced while dumping instead of throwing.
    response.set_content(answer.dump(-1, ' ', false, json::error_handler_t::replace), kJsonType);
  });
}

BrowserServer::~BrowserServer() = default;

bool BrowserServer::authorised(const httplib::Request& request) const {
  // The header wins over the query parameter; with neither, the empty string fails the length
  // check against a nonempty token.
  const std::string given = request.has_header(kTokenHeader) ? request.get_header_value(kTokenHeader)
                                                             : request.get_param_value("token");
  return given.size() == token_.size() && std::equal(given.begin(), given.end(), token_.begin());
}

void BrowserServer::serve_page(const httplib::Request& request, httplib::Response& response) const {
  // The root route has no capture group, so it serves index.html.
  const std::string name = request.matches.size() > 1 ? std::string(request.matches[1]) : "index.html";
  const PageFile* file = find_page_file(name);
  if (!file) {
    response.status = 404;
    return;
  }
  std::string text(file->text());
  if (name == "index.html") {
    // Replaces every placeholder occurrence, 9 being the length of "{{TOKEN}}".
    for (std::size_t at; (at = text.find("{{TOKEN}}")) != std::string::npos;) text.replace(at, 9, token_);
  }
  response.set_header("Cache-Control", "no-store");
  response.set_content(text, file->content_type);
}

bool BrowserServer::bind(int port, std::string& error_text) {
  const char* kLoopback = "127.0.0.1";
  // Port 0 lets the library pick any free port and return it; an explicit port is kept only if
  // binding succeeded, otherwise port_ becomes -1.
  port_ = port == 0 ? http_->bind_to_any_port(kLoopback) : (http_->bind_to_port(kLoopback, port) ? port : -1);
  if (port_ <= 0) {
    error_text = "cannot listen on " + std::string(kLoopback) + (port ? ":" + std::to_string(port) : "");
    return false;
  }
  return true;
}

std::string BrowserServer::address() const {
  // The address carries the token as a query parameter, so opening it passes the pre-routing
  // check.
  return "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + token_;
}

void BrowserServer::run() { http_->listen_after_bind(); }

void BrowserServer::stop() { http_->stop(); }

Document* BrowserServer::document(const json& args) {
  const auto it = documents_.find(int_arg(args, "doc"));
  return it == documents_.end() ? nullptr : it->second.get();
}

json BrowserServer::call(const std::string& name, const json& args) {
  // One lock serializes every API call, so handlers never touch the document table or a model at
  // the same time.
  std::lock_guard<std::mutex> lock(mutex_);
  if (name == "start") return json{{"file", initial_file_}};
  if (name == "list") return list_folder(args);
  if (name == "open") return open(args);
  if (name == "exit") {
    // Stopping only ends the listen loop; this request's answer is still returned.
    stop();
    return json{{"ok", true}};
  }
  // Requests below this point need an open document named by "doc"; source and save_html depend on
  // this check.
  Document* doc = document(args);
  if (!doc) return error("no such document");
  if (name == "close") {
    // Erasing destroys the document and its model; its id is never handed out again, since ids
    // only increase.
    documents_.erase(int_arg(args, "doc"));
    return json{{"ok", true}};
  }
  if (name == "merge") {
    const Outcome outcome = doc->merge(text_arg(args, "path"));
    return outcome.kind == Outcome::kDone ? json{{"ok", true}} : error(outcome.text);
  }
  if (name == "tree") {
    TreeRequest request;
    request.classes = flag_arg(args, "classes");
    request.sort_key = int_arg(args, "sort", 0);
    request.ascending = flag_arg(args, "ascending");
    request.with_lines = flag_arg(args, "lines");
    return tree_view(*doc, request);
  }
  if (name == "lines") return line_rows(*doc, int_arg(args, "m"), int_arg(args, "f"));
  if (name == "conditions") {
    json view = condition_view(*doc, int_arg(args, "m"), int_arg(args, "f"), int_arg(args, "l"));
    return view.is_null() ? error("no decision there") : view;
  }
  if (name == "source") return source(args);
  if (name == "save_html") return save_html(args);
  return error("unknown request " + name);
}

json BrowserServer::open(const json& args) {
  const std::string path = text_arg(args, "path");
  Outcome outcome;
  std::unique_ptr<Document> doc = Document::open(path, text_arg(args, "map"), outcome);
  if (!doc) {
    // A master map question goes back as "ask" so the page can prompt for a map and retry open
    // with it.
    if (outcome.kind == Outcome::kAskMasterMap) return json{{"ask", outcome.text}};
    return error(outcome.text);
  }
  const int id = next_document_++;
  const std::string doc_name = doc->name();
  documents_[id] = std::move(doc);
  return json{{"doc", id}, {"name", doc_name}, {"path", path}};
}

json BrowserServer::source(const json& args) {
  Document& doc = *document(args);
  const auto& modules = doc.application().modules;
  const int m = int_arg(args, "m");
  if (m < 0 || static_cast<std::size_t>(m) >= modules.size()) return error("no such module");
  const std::string& module_name = modules[m]->name;
  const std::string chosen = text_arg(args, "path");
  // A path sent by the page is recorded for the module before the lookup, so find_source runs with
  // the user's choice already in the document.
  if (!chosen.empty()) doc.relocate_source(module_name, chosen);
  const std::optional<std::string> found = find_source(doc, module_name);
  std::optional<std::vector<std::string>> text;
  if (found) text = read_lines(*found);
  if (!text) {
    // The module name is returned with the question so the page can send a chosen path back in a
    // further source request.
    return json{{"ask", "Can't find source file " + module_name + ":\nSpecify another location for it?"},
                {"name", module_name}};
  }
  return source_view(doc, m, *found, *text);
}

json BrowserServer::save_html(const json& args) {
  const std::string path = text_arg(args, "path");
  // A nonzero result from the writer is reported as a write failure naming the path.
  if (HtmlClassReport(document(args)->model().metrics()).write_to_file(path) != 0)
    return error("Error writing file " + path);
  return json{{"ok", true}};
}

}  // namespace spanlight::browser
