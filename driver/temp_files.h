// The process-wide list of temporary files and directories. Everything the
// driver creates for a moment is registered here; the list is emptied at the
// end of the run, after each input file's plan (files only) and by the
// interrupt handler, which deletes what is registered unless -no-remove was
// given.
#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace spanlight::driver {

class TempFiles {
 public:
  TempFiles() = default;
  ~TempFiles();
  TempFiles(const TempFiles&) = delete;
  TempFiles& operator=(const TempFiles&) = delete;

  // The list of the running program, the one the interrupt handler empties.
  static TempFiles& process_wide();

  // -no-remove: registered names are forgotten, never deleted.
  void set_keep(bool keep) { keep_.store(keep); }
  bool keep() const { return keep_.load(); }

  void add_file(const std::string& path);
  // Creates the directory when it does not exist; registering a directory
  // twice keeps it once. False when it cannot be created.
  bool add_directory(const std::string& path);

  // Deletes every registered file (unless kept) and empties the file list.
  void remove_files();
  // Removes every registered directory, the last registered first (unless
  // kept), and empties the directory list.
  void remove_directories();
  void remove_all() {
    remove_files();
    remove_directories();
  }

  std::vector<std::string> files() const;
  std::vector<std::string> directories() const;

  // SIGINT, SIGTERM and SIGHUP (Ctrl-C on Windows) delete what this list
  // holds, then end the process as the signal would have.
  void install_interrupt_handler();
  // What the handler does: only async-signal-safe calls, the lists untouched.
  void remove_all_on_interrupt() const noexcept;

 private:
  struct Node {
    char* path;
    Node* next;
  };

  // Platform services (temp_files_<platform>.cpp).
  static void delete_file(const char* path) noexcept;
  static void delete_directory(const char* path) noexcept;
  static bool create_directory(const std::string& path);
  // Holds off the interrupt while a list changes, so that the handler always
  // walks a whole list.
  class InterruptBlock {
   public:
    InterruptBlock();
    ~InterruptBlock();

   private:
    unsigned char saved_[256];
  };

  static void push(std::atomic<Node*>& list, const std::string& path);
  static std::vector<std::string> names(const std::atomic<Node*>& list);
  void remove_list(std::atomic<Node*>& list, bool directories);

  std::atomic<Node*> files_{nullptr};        // last registered first
  std::atomic<Node*> directories_{nullptr};  // last registered first
  std::atomic<bool> keep_{false};
};

}  // namespace spanlight::driver
