/*
 * Implements the arena's block handling and the factory that fills every CPPGPNode field before
 * handing it out. Nodes, child arrays and token text all come from one Arena; release_all resets
 * it after a definition, and next_block then reuses the kept blocks in order before allocating any
 * new one.
 */
#include "cpp_node.h"

#include <algorithm>

namespace spanlight {

void Arena::next_block(std::size_t size) {
  // Reuse the blocks kept from earlier definitions first.
  while (current_ < blocks_.size()) {
    // current_ is one past the block being filled, so the search resumes after it; a kept block
    // too small for the request is passed over until the next reset.
    Block& b = blocks_[current_++];
    if (b.size >= size) {
      next_ = b.data.get();
      left_ = b.size;
      return;
    }
  }
  // New blocks are at least 256 KiB; a larger request gets a block of exactly its size.
  const std::size_t block = std::max<std::size_t>(size, 256 * 1024);
  blocks_.push_back({std::unique_ptr<char[]>(new char[block]), block});
  current_ = blocks_.size();
  next_ = blocks_.back().data.get();
  left_ = block;
}

void Arena::reset() {
  current_ = 0;
  next_ = nullptr;
  left_ = 0;
}

std::size_t Arena::bytes_reserved() const {
  std::size_t total = 0;
  for (const Block& b : blocks_) total += b.size;
  return total;
}

CPPGPNode* NodeFactory::token(int code, const char* text, std::size_t length, unsigned line) {
  auto* n = static_cast<CPPGPNode*>(arena_.allocate(sizeof(CPPGPNode)));
  n->children = nullptr;
  n->entity = nullptr;
  n->extra = nullptr;
  n->text = arena_.copy(text, length);
  n->table = nullptr;
  n->length = static_cast<std::uint32_t>(length);
  n->count = 0;
  n->kind = static_cast<std::uint16_t>(code);
  n->marks = kMarkToken;
  n->decl_kind = 0;
  n->line = line;
  n->attribute = 0;
  ++counters_.allocated;
  ++live_;
  return n;
}

CPPGPNode* NodeFactory::node(int kind, CPPGPNode* const* children, std::size_t count, unsigned empty_line) {
  auto* n = static_cast<CPPGPNode*>(arena_.allocate(sizeof(CPPGPNode)));
  n->children = nullptr;
  if (count) {
    n->children = static_cast<CPPGPNode**>(arena_.allocate(count * sizeof(CPPGPNode*)));
    std::copy(children, children + count, n->children);
  }
  n->entity = nullptr;
  n->extra = nullptr;
  n->text = nullptr;
  n->table = nullptr;
  n->length = 0;
  n->count = static_cast<std::uint16_t>(count);
  n->kind = static_cast<std::uint16_t>(kind);
  n->marks = 0;
  for (std::size_t i = 0; i < count; ++i) n->marks |= children[i]->marks & kMarkFolded;
  n->decl_kind = 0;
  // A node with no children has no first token to copy from, so it takes the caller's empty_line.
  n->line = count ? children[0]->line : empty_line;
  n->attribute = count ? children[0]->attribute : 0;
  ++counters_.allocated;
  ++live_;
  return n;
}

void NodeFactory::release_all() {
  counters_.freed += live_;
  live_ = 0;
  arena_.reset();
}

}  // namespace spanlight
