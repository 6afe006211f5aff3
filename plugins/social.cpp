/*
 * Plays the part of three sign-in services, using test identities held in memory. A request is
 * recorded in PluginLayer and then answered through answerLater under a key of its own; the answer
 * judges the identity and the signed-in flag when it fires, not when it was asked for. Signing in
 * or out rewrites the memory file, from which setSignInMemoryFile restores the flags. Facebook and
 * Play Games results pass through runOrPost to a listener, while Google results call their
 * handlers straight from the answer.
 */
#include "plugins/social.h"

#include <picojson.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include "engine/core/director.h"
#include "engine/core/main_thread.h"
#include "plugins/plugin_layer.h"
#include "plugins/stand_in_answers.h"

namespace plugins {

namespace {

void record(const std::string& request) { PluginLayer::instance().record(request); }

// --- the memory of sign-ins ---

std::string& memoryFile() {
  // Starts empty, which makes remember() do nothing until setSignInMemoryFile gives a path.
  static std::string path;
  return path;
}

// A file that cannot be opened yields no lines and so an empty set, the same as nobody signed in.
std::set<std::string> readMemory(const std::string& path) {
  std::set<std::string> names;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // getline removes only the newline, so with Windows line ends "facebook\r" would otherwise not
    // match "facebook".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) names.insert(line);
  }
  return names;
}

// Written whole to a temp file and renamed, so a crash leaves the old list or the new one.
void remember() {
  const std::string& path = memoryFile();
  if (path.empty()) return;
  // All three flags are read afresh, so a change in one service writes out the others too: after
  // Google signs out with Facebook still in, the file holds just "facebook".
  std::ostringstream text;
  if (Facebook::instance().isLoggedIn()) text << "facebook\n";
  if (GoogleSignInStandIn::instance().isSignedIn()) text << "google\n";
  if (PlayGames::instance().isSignedIn()) text << "playgames\n";
  // The process id keeps two running copies from writing into one temp file, and staying beside
  // the target keeps the rename within one file system.
  const std::string tmp = path + ".tmp." + std::to_string(::getpid());
  {
    // The inner block closes the stream before the rename below.
    std::ofstream out(tmp, std::ios::trunc);
    out << text.str();
    // Flushing here brings a failed write to light while the old list is still untouched; only the
    // temp file is then thrown away.
    if (!out.flush()) {
      std::fprintf(stderr, "quindle: cannot write %s\n", tmp.c_str());
      std::remove(tmp.c_str());
      return;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "quindle: cannot replace %s\n", path.c_str());
    std::remove(tmp.c_str());
  }
}

// The field names of a Graph "fields" parameter: "id,name,picture.type(large){url}" gives id,
// name and picture.
std::vector<std::string> requestedFields(const std::string& fields) {
  std::vector<std::string> names;
  std::string name;
  // Commas count as separators only at depth 0: "picture{url,width},id" gives picture and id,
  // because the comma between url and width is read at depth 1.
  int depth = 0;
  bool inName = true;
  for (char c : fields) {
    if (c == '{' || c == '(') ++depth;
    if (c == '}' || c == ')') --depth;
    if (depth == 0 && c == ',') {
      if (!name.empty()) names.push_back(name);
      name.clear();
      inName = true;
      continue;
    }
    // Set before the character is appended, so the mark itself stays out of the name, and nothing
    // more is taken until the next top-level comma.
    if (c == '.' || c == '{' || c == '(') inName = false;
    if (inName && c != ' ') name += c;
  }
  // The last name has no comma after it. Empty parts, as in "id,,name", are dropped both here and
  // in the loop.
  if (!name.empty()) names.push_back(name);
  return names;
}

std::string graphError(const std::string& message, const std::string& type, double code) {
  picojson::object error;
  error["message"] = picojson::value(message);
  error["type"] = picojson::value(type);
  error["code"] = picojson::value(code);
  picojson::object root;
  root["error"] = picojson::value(error);
  return picojson::value(root).serialize();
}

// A service without a test player signs nobody in, and forgets whom it had.
void replaceIdentity(TestIdentity& held, bool& signedIn, TestIdentity next) {
  // Swapping one set identity for another while signed in keeps the sign-in, which then belongs to
  // the new player.
  held = std::move(next);
  if (held.isSet() || !signedIn) return;
  // signedIn refers to the service's own flag, which remember() reads back through the singleton,
  // so it has to be cleared first.
  signedIn = false;
  remember();
}

}  // namespace

// --- Facebook ---

Facebook& Facebook::instance() {
  static Facebook facebook;
  return facebook;
}

void Facebook::setTestIdentity(TestIdentity identity) { replaceIdentity(identity_, loggedIn_, std::move(identity)); }

void Facebook::login(const std::vector<std::string>& readPermissions) {
  // The permissions are joined with commas for the record only; they have no effect on the answer.
  std::string asked;
  for (const std::string& p : readPermissions) asked += (asked.empty() ? "" : ",") + p;
  record("login Facebook " + asked);
  answerLater("facebook.login", kSignInDelay, [this] {
    if (!identity_.isSet()) {
      deliverLogin(false, "no Facebook test identity in quindle.conf");
      return;
    }
    loggedIn_ = true;
    // Flag and file are settled before the result is delivered, so a listener that calls
    // isLoggedIn() from onLogin sees true.
    remember();
    deliverLogin(true, "");
  });
}

void Facebook::logout() {
  record("logout Facebook");
  // Must come before the early return: while a login is still waiting, loggedIn_ is false, and
  // without the cancel its answer would sign the player in after the logout.
  cancelAnswer("facebook.login");
  if (!loggedIn_) return;
  loggedIn_ = false;
  remember();
}

void Facebook::api(const std::string& path, const std::map<std::string, std::string>& params, const std::string& tag) {
  record("api Facebook " + path + " " + tag);
  // The tag is part of the key, so calls with different tags wait side by side, while a repeated
  // tag replaces the earlier call. The JSON is built when the delay ends, so a logout in between
  // turns the answer into a Graph error.
  answerLater("facebook.api." + tag, kApiDelay, [this, path, params, tag] { deliverApi(tag, graphAnswer(path, params)); });
}

std::string Facebook::graphAnswer(const std::string& path, const std::map<std::string, std::string>& params) const {
  if (!loggedIn_) return graphError("An active access token must be used to query information about the current user.", "OAuthException", 2500);
  if (path != "me") return graphError("Unsupported get request.", "GraphMethodException", 100);
  // Without a "fields" parameter id and name are given; a present but empty one asks for nothing
  // and yields the id alone.
  const auto fields = params.find("fields");
  const std::vector<std::string> names =
      requestedFields(fields == params.end() ? std::string("id,name") : fields->second);
  picojson::object me;
  // A field name not listed here is left out of the answer without an error.
  for (const std::string& name : names) {
    if (name == "id") me["id"] = picojson::value(identity_.id);
    if (name == "name") me["name"] = picojson::value(identity_.displayName);
    if (name == "first_name") me["first_name"] = picojson::value(identity_.firstName);
    if (name == "last_name") me["last_name"] = picojson::value(identity_.lastName);
    // Graph leaves out what the player did not share.
    if (name == "email" && !identity_.email.empty()) me["email"] = picojson::value(identity_.email);
    if (name == "installed") me["installed"] = picojson::value(true);
    if (name == "picture") {
      picojson::object data;
      data["is_silhouette"] = picojson::value(true);
      data["url"] = picojson::value("https://graph.facebook.com/" + identity_.id + "/picture?type=large");
      picojson::object picture;
      picture["data"] = picojson::value(data);
      me["picture"] = picojson::value(picture);
    }
  }
  // Graph always answers with the id.
  me["id"] = picojson::value(identity_.id);
  return picojson::value(me).serialize();
}

void Facebook::deliverLogin(bool ok, const std::string& message) {
  // The arguments are captured by copy because the call may run after the caller has returned. The
  // listener is looked up only when it runs, so one set to null meanwhile is not called.
  engine::main_thread::runOrPost([this, ok, message] {
    if (listener_) listener_->onLogin(ok, message);
  });
}

void Facebook::deliverApi(const std::string& tag, const std::string& json) {
  engine::main_thread::runOrPost([this, tag, json] {
    if (listener_) listener_->onAPI(tag, json);
  });
}

// --- Play Games ---

PlayGames& PlayGames::instance() {
  static PlayGames games;
  return games;
}

void PlayGames::setTestIdentity(TestIdentity identity) { replaceIdentity(identity_, signedIn_, std::move(identity)); }

void PlayGames::signin(bool showUi) {
  record(std::string("signin PlayGames") + (showUi ? " ui" : ""));
  answerLater("playgames.signin", kSignInDelay, [this] {
    if (!identity_.isSet()) {
      deliverConnectionStatus(kConnectionFailed);
      return;
    }
    signedIn_ = true;
    remember();
    deliverConnectionStatus(kConnected);
  });
}

void PlayGames::signout() {
  record("signout PlayGames");
  // As in Facebook::logout, a sign-in still waiting is dropped even though signedIn_ is not yet
  // true.
  cancelAnswer("playgames.signin");
  if (!signedIn_) return;
  signedIn_ = false;
  remember();
}

std::string PlayGames::getPlayerId() const { return signedIn_ ? identity_.id : std::string(); }

std::string PlayGames::getPlayerAccountField(const std::string& field) const {
  if (!signedIn_) return {};
  if (field == "display_name") return identity_.displayName;
  if (field == "name") return identity_.firstName;
  if (field == "title") return identity_.email;
  return {};
}

void PlayGames::deliverConnectionStatus(int status) {
  engine::main_thread::runOrPost([this, status] {
    if (listener_) listener_->onConnectionStatusChanged(status);
  });
}

// --- Google sign-in ---

GoogleSignInStandIn& GoogleSignInStandIn::instance() {
  static GoogleSignInStandIn google;
  return google;
}

void GoogleSignInStandIn::setTestIdentity(TestIdentity identity) { replaceIdentity(identity_, signedIn_, std::move(identity)); }

void GoogleSignInStandIn::signIn() {
  record("signIn Google");
  answerLater("google.signin", kSignInDelay, [this] {
    if (!identity_.isSet()) {
      // Each handler is tested first, since calling an empty std::function throws.
      if (results_.failed) results_.failed();
      return;
    }
    signedIn_ = true;
    remember();
    if (results_.user) results_.user(identity_, kLoginType);
  });
}

void GoogleSignInStandIn::signOut() {
  record("signOut Google");
  // Only the sign-in is cancelled; a user information request under "google.user" still gets its
  // answer, which is then a failure.
  cancelAnswer("google.signin");
  if (!signedIn_) return;
  signedIn_ = false;
  remember();
}

void GoogleSignInStandIn::requestUserInformation() {
  record("userInformation Google");
  answerLater("google.user", kApiDelay, [this] {
    // Signed in but without a user handler, nothing is reported; it does not fall through to the
    // failure handler.
    if (signedIn_ && results_.user)
      results_.user(identity_, kLoginType);
    else if (!signedIn_ && results_.failed)
      results_.failed();
  });
}

// --- all three ---

void setSignInMemoryFile(const std::string& path) {
  memoryFile() = path;
  // An empty path ends the remembering but leaves the current sign-ins as they are.
  if (path.empty()) return;
  const std::set<std::string> names = readMemory(path);
  Facebook& facebook = Facebook::instance();
  PlayGames& games = PlayGames::instance();
  GoogleSignInStandIn& google = GoogleSignInStandIn::instance();
  // The flags are overwritten, so a service the file does not name ends up signed out. With
  // "facebook" and "google" in the file but only a Google identity set, just Google is restored;
  // the file keeps its "facebook" line until the next remember(). No listener is told.
  facebook.loggedIn_ = names.count("facebook") && facebook.identity_.isSet();
  google.signedIn_ = names.count("google") && google.identity_.isSet();
  games.signedIn_ = names.count("playgames") && games.identity_.isSet();
}

void resetSocialStandIns() {
  memoryFile().clear();
  // The trailing dot makes a prefix cover all of a service's keys, such as "facebook.login" and
  // "facebook.api." with any tag.
  for (const char* service : {"facebook.", "playgames.", "google."}) cancelAnswers(service);
  Facebook& facebook = Facebook::instance();
  facebook.identity_ = {};
  // The flags are cleared directly, without remember(), so a memory file on disk keeps its list.
  facebook.loggedIn_ = false;
  PlayGames& games = PlayGames::instance();
  games.identity_ = {};
  games.signedIn_ = false;
  GoogleSignInStandIn& google = GoogleSignInStandIn::instance();
  google.identity_ = {};
  google.signedIn_ = false;
}

}  // namespace plugins
