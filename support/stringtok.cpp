/*
 * Tokenizes a stream one character at a time with peek and get, so a word ends without consuming
 * the blank or line break that follows it. next_word leaves a line break unread when a word comes
 * before it. read_word_line then sees that break on its next call as the end of the line.
 * read_line_piece is a separate raw reader that keeps line feeds.
 */
#include "stringtok.h"

#include <cctype>

namespace spanlight {

namespace {

// peek's EOF is tested first, so it is never cast to unsigned char and taken for a character.
bool is_blank(int c) { return c != EOF && std::isspace(static_cast<unsigned char>(c)); }

}  // namespace

WordResult next_word(std::istream& in, std::string& word) {
  word.clear();
  int c = in.peek();
  while (c != '\n' && is_blank(c)) {
    in.get();
    c = in.peek();
  }
  if (c == EOF) return WordResult::kEndOfFile;

  enum class State { kNormal, kQuoted, kComment } state = State::kNormal;
  while ((c = in.peek()) != EOF) {
    switch (state) {
      case State::kNormal:
        if (c == '\n') {
          if (!word.empty()) return WordResult::kWord;  // the break is read next time
          in.get();
          return WordResult::kEndOfLine;
        }
        if (is_blank(c)) return WordResult::kWord;
        in.get();
        if (c == '"') {
          state = State::kQuoted;
        } else {
          word += static_cast<char>(c);
          // The # stays in the word, and the rest of the line joins it, blanks included.
          if (c == '#') state = State::kComment;
        }
        break;
      case State::kQuoted:
        in.get();
        if (c == '"')
          state = State::kNormal;
        else
          word += static_cast<char>(c);
        break;
      case State::kComment:
        if (c == '\n') return WordResult::kWord;
        in.get();
        word += static_cast<char>(c);
        break;
    }
  }
  return word.empty() ? WordResult::kEndOfFile : WordResult::kWord;
}

bool read_word_line(std::istream& in, std::vector<std::string>& words) {
  words.clear();
  std::string word;
  for (;;) {
    switch (next_word(in, word)) {
      case WordResult::kWord:
        words.push_back(word);
        break;
      case WordResult::kEndOfLine:
        return true;
      case WordResult::kEndOfFile:
        return !words.empty();
    }
  }
}

bool read_line_piece(std::istream& in, std::string& piece, std::size_t limit) {
  piece.clear();
  int c;
  while (piece.size() < limit && (c = in.get()) != EOF) {
    piece += static_cast<char>(c);
    if (c == '\n') break;
  }
  return !piece.empty();
}

}  // namespace spanlight
