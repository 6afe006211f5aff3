#pragma once
// One of the table's thirteen stacks, its cards from the bottom up: a tableau pile, the stock
// and waste in one list (face-down cards are the stock, face-up ones the waste), the wild-card
// home or a foundation.

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

class Card;

class CardStack {
 public:
  using Cards = std::vector<Card*>;
  static constexpr size_t npos = size_t(-1);

  bool empty() const { return cards_.empty(); }
  size_t size() const { return cards_.size(); }
  Card* operator[](size_t place) const { return cards_[place]; }
  Cards::const_iterator begin() const { return cards_.begin(); }
  Cards::const_iterator end() const { return cards_.end(); }
  const Cards& cards() const { return cards_; }

  // The last card, or null on an empty stack.
  Card* top() const { return cards_.empty() ? nullptr : cards_.back(); }
  // The card's place from the bottom (0), or npos when it is not here.
  size_t placeOf(const Card* card) const {
    const auto it = std::find(cards_.begin(), cards_.end(), card);
    return it == cards_.end() ? npos : size_t(it - cards_.begin());
  }
  // The card and the cards on it; empty when the card is not here.
  std::span<Card* const> from(const Card* card) const {
    const size_t at = placeOf(card);
    return at == npos ? std::span<Card* const>() : std::span<Card* const>(cards_).subspan(at);
  }

  void push(Card* card) { cards_.push_back(card); }
  void push(std::span<Card* const> cards) { cards_.insert(cards_.end(), cards.begin(), cards.end()); }
  // Takes the card at `place` and every card on it off the stack, bottom first.
  Cards takeFrom(size_t place) {
    Cards taken(cards_.begin() + std::ptrdiff_t(place), cards_.end());
    cards_.resize(place);
    return taken;
  }
  // Takes out the one card at `place`; the cards on it close up.
  Card* takeOut(size_t place) {
    Card* card = cards_[place];
    cards_.erase(cards_.begin() + std::ptrdiff_t(place));
    return card;
  }
  // Puts a card in at `place`; the cards from there on move up one.
  void insert(size_t place, Card* card) { cards_.insert(cards_.begin() + std::ptrdiff_t(std::min(place, cards_.size())), card); }
  void assign(Cards cards) { cards_ = std::move(cards); }
  void clear() { cards_.clear(); }

 private:
  Cards cards_;
};
