// Reading one move word of a book file: the move reading of the opponent's input alone
// (castling spellings, coordinates, promotion letter), never its commands, since a book
// file is data.
#pragma once

namespace tolvane {

constexpr int BOOK_WORD_CHARS = 63;  // characters of a word that take part in the reading

// Reads the word at the start of text, up to its first space or its end, as a move into
// from and to: an opponent castle code 1..4 in both for a castling spelling, squares for
// a coordinate move (a king's two-step included: castling is written with a castling
// spelling), 0 and 0 for a word that is not a move. Sets promotion_piece from the
// promotion letter, as the opponent's input does.
void read_book_word(const char* text, int* from, int* to);

}  // namespace tolvane
