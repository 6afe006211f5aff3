// The search: depth first, best-scored move first, over tables not seen before; safe moves to
// the foundations are made at once, without branching.
//
// Depth first is fast but can sink its budget into one early wrong choice, so it restarts now
// and then with a shuffled order of moves, each attempt twice as long as the one before. What
// an attempt proved lost stays proved: a table is marked lost when everything reachable from it
// has been searched, found with Tarjan's strongly connected components (a table whose search ran
// into a table still being searched is lost only once that one is). The last attempt that runs to
// its end proves the deal lost; any attempt may find the win.
#include <algorithm>
#include <climits>
#include <memory>

#include "game/solver/board.h"
#include "game/solver/rules.h"
#include "game/solver/solver.h"

namespace solver {
namespace {

using namespace detail;

// Open addressing on 64-bit fingerprints. An entry is a table being searched in this attempt
// (its Tarjan index) or one proved lost; each with the wild-card uses it was reached with (a
// table with more uses left is searched again: it may win where the other could not).
class SeenSet {
 public:
  static constexpr int32_t kLost = -1, kNone = -2;

  explicit SeenSet(uint64_t maxStates) {
    uint64_t cap = 1;
    while (cap < maxStates + maxStates / 2) cap <<= 1;
    maxCapacity_ = std::max<uint64_t>(cap, 1024);
    resize(std::min<uint64_t>(maxCapacity_, uint64_t(1) << 16));
  }

  struct Found {
    int32_t mark;  // kLost, an index, or kNone
    int8_t uses;
  };

  Found find(uint64_t key) const {
    key |= key == 0;
    for (size_t i = key & mask_;; i = (i + 1) & mask_) {
      if (slots_[i].key == 0) return {kNone, 0};
      if (slots_[i].key == key) return {slots_[i].mark, slots_[i].uses};
    }
  }

  void set(uint64_t key, int32_t mark, int8_t uses) {
    key |= key == 0;
    if ((count_ + 1) * 4 > slots_.size() * 3 && slots_.size() < maxCapacity_) resize(slots_.size() * 2);
    size_t i = key & mask_;
    while (slots_[i].key != 0 && slots_[i].key != key) i = (i + 1) & mask_;
    if (slots_[i].key == 0) ++count_;
    slots_[i] = {key, mark, uses};
  }

  void markLost(uint64_t key, int8_t uses) {
    const Found f = find(key);
    set(key, kLost, f.mark == kLost ? std::max(f.uses, uses) : uses);
  }

  // Forgets everything but the tables proved lost.
  void keepLost() {
    std::vector<Slot> old(slots_.size());
    old.swap(slots_);
    count_ = 0;
    for (const Slot& s : old)
      if (s.key && s.mark == kLost) insertFresh(s);
  }

  uint64_t size() const { return count_; }

 private:
  // One slot in one cache line access: most lookups miss the caches anyway.
  struct Slot {
    uint64_t key = 0;
    int32_t mark = 0;
    int8_t uses = 0;
  };

  void insertFresh(const Slot& s) {
    size_t i = s.key & mask_;
    while (slots_[i].key) i = (i + 1) & mask_;
    slots_[i] = s;
    ++count_;
  }

  void resize(uint64_t cap) {
    std::vector<Slot> old(cap);
    old.swap(slots_);
    mask_ = cap - 1;
    count_ = 0;
    for (const Slot& s : old)
      if (s.key) insertFresh(s);
  }

  std::vector<Slot> slots_;
  uint64_t mask_ = 0, count_ = 0, maxCapacity_ = 0;
};

struct Frame {
  Board board;
  uint32_t beginMove, nextMove, endMove;  // this frame's moves in Search::moves_
  uint32_t pathEnd;                       // steps that led here, autos included
  int32_t index, low;                     // Tarjan's numbers; index -1 on a table passed through
  uint32_t componentStart;                // where this table sits in Search::component_
  uint8_t passing;                        // Search::Pass: why a table is passed through
};

class Search {
 public:
  static constexpr uint8_t kNotPassing = 0, kStockOut = 1, kUncovered = 2;
  static constexpr uint64_t kFirstAttempt = 2000;  // tables searched before the first restart

  Search(const Deal& d, const Budget& budget, const std::atomic<bool>* cancel, bool prune)
      : d_(d), budget_(budget), cancel_(cancel), prune_(prune), seen_(std::max<uint64_t>(budget.maxStates, 1)) {}

  // Finished (won or proved lost) or stopped; on a win path_ holds the steps.
  Stop run(Board root, bool& won) {
    start_ = std::chrono::steady_clock::now();
    won = false;
    if (prune_) applySafeMoves(d_, root, path_);
    if (isWon(root) || isSettled(root)) return won = true, Stop::Finished;
    if (prune_ && someCardStuck(d_, root)) return Stop::Finished;
    const size_t rootPath = path_.size();
    for (uint64_t attempt = 0, limit = kFirstAttempt;; ++attempt, limit *= 2) {
      jitter_ = attempt == 0 ? 0 : 0x9E3779B97F4A7C15ull * attempt;
      // Without prunings (a test oracle) there is one plain attempt.
      const Outcome o = dfs(root, prune_ ? limit : UINT64_MAX, won);
      if (o != Outcome::Restart) return o == Outcome::Done ? Stop::Finished : stop_;
      // Start over with another order, keeping what was proved lost.
      frames_.clear();
      moves_.clear();
      component_.clear();
      path_.resize(rootPath);
      seen_.keepLost();
    }
  }

  const std::vector<Step>& path() const { return path_; }
  uint64_t states() const { return searched_; }

 private:
  enum class Outcome { Done, Restart, Stopped };

  Outcome dfs(const Board& root, uint64_t limit, bool& won) {
    const uint64_t attemptStart = searched_;
    nextIndex_ = 0;
    Board start = root;
    const uint64_t rootKey = fingerprint(d_, start);
    const SeenSet::Found f = seen_.find(rootKey);
    if (f.mark == SeenSet::kLost && f.uses >= root.uses) return Outcome::Done;
    if (Outcome o = push(start, rootKey); o != Outcome::Done) return o;
    uint64_t sinceCheck = 0;
    while (!frames_.empty()) {
      Frame& top = frames_.back();
      if (top.nextMove == top.endMove) {
        finish();
        continue;
      }
      const Step step = moves_[top.nextMove++];
      path_.resize(top.pathEnd);
      Board child = top.board;
      apply(d_, child, step);
      path_.push_back(step);
      if (prune_) applySafeMoves(d_, child, path_);
      if (isWon(child) || isSettled(child)) return won = true, Outcome::Done;
      // A move that only prepares another is followed at once by that one (it could always be
      // made right before it): the table in between is passed through, never kept. With one
      // card per turn any stock card can come out whenever wanted, so one comes out only for a
      // card to be laid on it; a run moves off a face-up card only for that card to be used:
      // it goes home, takes a card, moves on, or (a wild card) goes home. The answering move is
      // free again. (Cards brought down from a foundation cannot be held to this: a king may
      // have to come down for its queen to follow onto a king from the stock, each waiting on
      // the other.)
      if (prune_ && top.passing == kNotPassing && d_.draw == 1 && step.op == Op::StockToPile) {
        passThrough(child, {uint8_t(1 << step.c), false, 0}, kStockOut);
        continue;
      }
      if (prune_ && top.passing == kNotPassing && step.op == Op::PileToPile && step.b > 0) {
        passThrough(child, {uint8_t(1 << step.a), false, uint8_t(1 << step.a)}, kUncovered);
        continue;
      }
      const uint64_t key = fingerprint(d_, child);
      const SeenSet::Found seen = seen_.find(key);
      if (seen.mark != SeenSet::kNone && seen.uses >= child.uses) {
        // Proved lost, or being searched: then this table's fate hangs on that one.
        if (seen.mark >= 0) top.low = std::min(top.low, seen.mark);
        continue;
      }
      if (++sinceCheck >= 256) {
        sinceCheck = 0;
        if (cancel_ && cancel_->load(std::memory_order_relaxed)) return stop(Stop::Cancelled);
        if (std::chrono::steady_clock::now() - start_ >= budget_.maxTime) return stop(Stop::TimeBudget);
      }
      if (searched_ >= budget_.maxStates) return stop(Stop::StateBudget);
      if (searched_ - attemptStart >= limit) return Outcome::Restart;
      if (Outcome o = push(child, key); o != Outcome::Done) return o;
    }
    return Outcome::Done;
  }

  Outcome stop(Stop why) {
    stop_ = why;
    return Outcome::Stopped;
  }

  // Starts searching a table: numbers it, lists its moves (a shuffled order after the first
  // attempt), and finishes it at once if it has none.
  Outcome push(const Board& b, uint64_t key) {
    ++searched_;
    const int32_t index = nextIndex_++;
    seen_.set(key, index, b.uses);
    component_.push_back({key, b.uses});
    listMoves(b, {});
    frames_.push_back({b, begin_, begin_, uint32_t(moves_.size()), uint32_t(path_.size()), index, index,
                       uint32_t(component_.size() - 1), kNotPassing});
    if (moves_.size() == begin_) finish();
    return Outcome::Done;
  }

  // A table searched only for some of its moves; not kept in the seen set.
  void passThrough(const Board& b, Only only, uint8_t why) {
    listMoves(b, only);
    if (moves_.size() == begin_) return;
    frames_.push_back({b, begin_, begin_, uint32_t(moves_.size()), uint32_t(path_.size()), -1, INT32_MAX,
                       uint32_t(component_.size()), why});
  }

  // The table's moves (or some of them) at the end of moves_, best first (a
  // shuffled order after the first attempt); begin_ is where they start.
  void listMoves(const Board& b, Only only) {
    const uint32_t begin = uint32_t(moves_.size());
    begin_ = begin;
    generate(d_, b, moves_, prune_, only);
    if (jitter_)
      for (size_t i = begin; i < moves_.size(); ++i) {
        jitter_ = jitter_ * 6364136223846793005ull + 1442695040888963407ull;
        moves_[i].score = int16_t(moves_[i].score + int((jitter_ >> 33) % 40));
      }
    // Best first, ties in the order generated (a handful of moves: insertion sort).
    for (size_t i = begin + 1; i < moves_.size(); ++i)
      for (size_t j = i; j > begin && moves_[j - 1].score < moves_[j].score; --j) std::swap(moves_[j - 1], moves_[j]);
  }

  // Every move of the top table was tried: if it heads its component, that whole component is
  // lost.
  void finish() {
    const Frame& f = frames_.back();
    if (f.index >= 0 && f.low == f.index) {
      for (size_t i = f.componentStart; i < component_.size(); ++i) seen_.markLost(component_[i].key, component_[i].uses);
      component_.resize(f.componentStart);
    }
    const int32_t low = f.low;
    moves_.resize(f.beginMove);
    frames_.pop_back();
    if (!frames_.empty()) frames_.back().low = std::min(frames_.back().low, low);
  }

  struct Member {
    uint64_t key;
    int8_t uses;
  };

  const Deal& d_;
  Budget budget_;
  const std::atomic<bool>* cancel_;
  bool prune_;
  SeenSet seen_;
  std::vector<Frame> frames_;
  std::vector<Step> moves_;
  std::vector<Step> path_;
  std::vector<Member> component_;  // Tarjan's stack
  int32_t nextIndex_ = 0;
  uint32_t begin_ = 0;
  uint64_t searched_ = 0;
  uint64_t jitter_ = 0;
  Stop stop_ = Stop::Finished;
  std::chrono::steady_clock::time_point start_;
};

int countFaceDown(const Table& t) {
  int n = 0;
  for (int s = kFirstPile; s <= kStock; ++s)
    for (size_t i = 0; i < t.stacks[size_t(s)].size(); ++i)
      // A face-down pile top is turned up by the game before anyone can act.
      if (!t.stacks[size_t(s)][i].faceUp && !(s != kStock && i + 1 == t.stacks[size_t(s)].size())) ++n;
  return n;
}

}  // namespace

const char* verdictName(Verdict v) {
  switch (v) {
    case Verdict::Won: return "won";
    case Verdict::Lost: return "lost";
    case Verdict::Unknown: return "unknown";
  }
  return "?";
}

const char* stopName(Stop s) {
  switch (s) {
    case Stop::Finished: return "finished";
    case Stop::StateBudget: return "state budget";
    case Stop::TimeBudget: return "time budget";
    case Stop::Cancelled: return "cancelled";
    case Stop::BadTable: return "bad table";
  }
  return "?";
}

static Result solveImpl(const Table& table, const Budget& budget, const std::atomic<bool>* cancel, bool prune) {
  const auto start = std::chrono::steady_clock::now();
  Result r;
  auto finish = [&] {
    r.elapsed = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    return r;
  };
  r.error = checkTable(table);
  if (r.error.empty()) r.error = boardLimitError(table);
  if (!r.error.empty()) {
    r.stop = Stop::BadTable;
    return finish();
  }
  r.faceDownRead = countFaceDown(table);

  auto deal = std::make_unique<Deal>();
  Board root;
  buildBoard(table, *deal, root);
  auto search = std::make_unique<Search>(*deal, budget, cancel, prune);
  bool won = false;
  r.stop = search->run(root, won);
  r.states = search->states();
  if (r.stop != Stop::Finished) return finish();
  if (!won) {
    r.verdict = Verdict::Lost;
    return finish();
  }

  // Spell the steps out as the game's moves, checked by the reference rules on the way.
  Table t = table;
  turnUpPileTops(t);
  for (const Step& s : search->path()) {
    if (!replayStep(*deal, t, s, r.line)) {
      r.error = "internal: the line could not be replayed";
      r.line.clear();
      return finish();
    }
  }
  if (!replayFinish(t, r.line)) {
    r.error = "internal: the line does not finish the game";
    r.line.clear();
    return finish();
  }
  r.verdict = Verdict::Won;
  return finish();
}

Result solve(const Table& table, const Budget& budget, const std::atomic<bool>* cancel) {
  return solveImpl(table, budget, cancel, true);
}

Result detail::solveWithoutPruning(const Table& table, const Budget& budget) {
  return solveImpl(table, budget, nullptr, false);
}

}  // namespace solver
