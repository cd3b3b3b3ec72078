/*
 * An open-addressing table with linear probing whose slot count stays a power of two, so `& mask`
 * replaces a modulo. Each name's bytes are copied into 4096-byte pool blocks and held by pointer
 * and length, without a terminator. `set` doubles the slots once more than half are used, which
 * keeps an empty slot for every probe to stop at.
 */
#include "name_table.h"

#include <cstring>

namespace spanlight {

NameTable::NameTable(std::size_t capacity_hint) {
  // Smallest power of two at least 16 and at least twice the hint: a hint of 20 gives 64 slots.
  std::size_t n = 16;
  while (n < capacity_hint * 2) n <<= 1;
  slots_.resize(n);
}

int NameTable::find(std::string_view name, std::uint32_t h, int missing) const {
  const std::size_t mask = slots_.size() - 1;
  // Never loops forever, since `set` grows the table before it is more than half full.
  for (std::size_t i = h & mask;; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (!s.text) return missing;
    if (s.hash == h && s.length == name.size() && std::memcmp(s.text, name.data(), name.size()) == 0)
      return s.value;
  }
}

const char* NameTable::keep(std::string_view name) {
  // A name that does not fit leaves the rest of the current block unused; a name over 4096 bytes
  // gets a block of exactly its size.
  if (name.size() > pool_left_) {
    const std::size_t block = name.size() > 4096 ? name.size() : 4096;
    pool_.emplace_back(new char[block]);
    pool_next_ = pool_.back().get();
    pool_left_ = block;
  }
  char* text = pool_next_;
  std::memcpy(text, name.data(), name.size());
  pool_next_ += name.size();
  pool_left_ -= name.size();
  return text;
}

void NameTable::set(std::string_view name, int value) {
  const std::uint32_t h = hash_of(name);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = h & mask;; i = (i + 1) & mask) {
    Slot& s = slots_[i];
    if (!s.text) {
      // An empty name still needs a non-null pointer, because a null `text` is what marks a slot
      // free.
      s.text = name.empty() ? "" : keep(name);
      s.length = static_cast<std::uint32_t>(name.size());
      s.hash = h;
      s.value = value;
      if (++used_ * 2 > slots_.size()) grow();
      return;
    }
    if (s.hash == h && s.length == name.size() && std::memcmp(s.text, name.data(), name.size()) == 0) {
      s.value = value;
      return;
    }
  }
}

void NameTable::clear() {
  if (used_ == 0) return;
  for (Slot& s : slots_) s = Slot{};
  used_ = 0;
  if (!pool_.empty()) {
    // Only the first block is kept, and it holds at least 4096 bytes, so filling starts again at
    // its beginning.
    pool_.resize(1);
    pool_next_ = pool_[0].get();
    pool_left_ = 4096;
  }
}

void NameTable::grow() {
  // Reinserts by the stored hash without recomputing it; text pointers stay valid because the pool
  // is not touched.
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (!s.text) continue;
    std::size_t i = s.hash & mask;
    while (slots_[i].text) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

}  // namespace spanlight
