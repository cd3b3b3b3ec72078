// The word tokenizer and line reader of the settings files (the user options
// file, the IDE settings file) and of the tool options files.
//
// Words are separated by blanks; a double-quoted stretch joins into the word
// around it (quotes dropped, line breaks kept); a `#` starts a comment that
// runs to the end of the line and becomes one word of its own.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace spanlight {

enum class WordResult { kWord, kEndOfLine, kEndOfFile };

// Reads the next word into `word`. The line break that ends a line is reported
// by a call of its own, after the line's last word.
WordResult next_word(std::istream& in, std::string& word);

// Reads the words of one line into `words` (cleared first). Returns true when
// the line got a word or the stream has not ended; an empty line gives true
// with no words.
bool read_word_line(std::istream& in, std::vector<std::string>& words);

// Reads one line of at most `limit` characters, line feed included, as the C
// library's fgets does with a buffer of limit + 1: a longer line comes in
// pieces. Returns false at end of input when nothing was read.
bool read_line_piece(std::istream& in, std::string& piece, std::size_t limit);

}  // namespace spanlight
