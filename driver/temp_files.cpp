/*
 * Keeps two singly linked lists, one of temporary files and one of directories, whose heads are
 * atomics and whose nodes own plain C strings. That layout lets the interrupt handler walk and
 * delete the entries without allocating or touching std::string. Every change to a list runs
 * inside an InterruptBlock, so the handler never sees a list halfway through a change. remove_list
 * detaches a whole list first and then deletes and frees the entries outside the block.
 */
#include "driver/temp_files.h"

#include <algorithm>
#include <cstring>

namespace spanlight::driver {

TempFiles& TempFiles::process_wide() {
  static TempFiles list;
  return list;
}

TempFiles::~TempFiles() {
  // Only frees the nodes; nothing on disk is deleted here.
  for (std::atomic<Node*>* list : {&files_, &directories_}) {
    Node* node = list->exchange(nullptr);
    while (node) {
      Node* next = node->next;
      delete[] node->path;
      delete node;
      node = next;
    }
  }
}

// The node is fully built before the store publishes it as the new head, so a handler walking the
// list sees either the old head or a complete new node.
void TempFiles::push(std::atomic<Node*>& list, const std::string& path) {
  char* copy = new char[path.size() + 1];
  std::memcpy(copy, path.c_str(), path.size() + 1);
  Node* node = new Node{copy, list.load()};
  list.store(node);
}

std::vector<std::string> TempFiles::names(const std::atomic<Node*>& list) {
  std::vector<std::string> result;
  for (const Node* node = list.load(); node; node = node->next) result.emplace_back(node->path);
  // Nodes are pushed at the head, so walking them yields the newest entry first.
  std::reverse(result.begin(), result.end());  // in registration order
  return result;
}

void TempFiles::add_file(const std::string& path) {
  InterruptBlock block;
  push(files_, path);
}

bool TempFiles::add_directory(const std::string& path) {
  // The directory is created before it is registered, so a failure leaves the list unchanged. A
  // path already listed, compared as an exact string, returns true without adding a second node.
  if (!create_directory(path)) return false;
  InterruptBlock block;
  for (const Node* node = directories_.load(); node; node = node->next)
    if (path == node->path) return true;
  push(directories_, path);
  return true;
}

void TempFiles::remove_list(std::atomic<Node*>& list, bool directories) {
  Node* node;
  {
    InterruptBlock block;
    // Detached under the block, so a signal arriving afterwards finds an empty list and does not
    // delete these entries a second time.
    node = list.exchange(nullptr);
  }
  const bool keep = keep_.load();
  while (node) {
    if (!keep) {
      if (directories)
        delete_directory(node->path);
      else
        delete_file(node->path);
    }
    Node* next = node->next;
    delete[] node->path;
    delete node;
    node = next;
  }
}

void TempFiles::remove_files() { remove_list(files_, false); }

void TempFiles::remove_directories() { remove_list(directories_, true); }

std::vector<std::string> TempFiles::files() const { return names(files_); }

std::vector<std::string> TempFiles::directories() const { return names(directories_); }

// Walks the lists without freeing them and allocates nothing. Files go first, so the directories
// holding them may be empty by the time rmdir runs.
void TempFiles::remove_all_on_interrupt() const noexcept {
  if (keep_.load()) return;
  for (const Node* node = files_.load(); node; node = node->next) delete_file(node->path);
  for (const Node* node = directories_.load(); node; node = node->next) delete_directory(node->path);
}

}  // namespace spanlight::driver
