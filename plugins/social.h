#pragma once
// The social sign-in services: Facebook (login and the Graph API), Google Play Games, and the
// Google sign-in that the Android activity runs. On the desktop each is a stand-in that answers
// through the same callbacks as the real service, after a short delay of simulated time:
//
//   - off (no test identity): every sign-in fails through the service's own failure callback;
//   - given a test identity (quindle.conf): a sign-in succeeds as that player, and the Graph
//     API's "me" answers with that player as Graph's JSON.
//
// A sign-in is remembered as the real services remember theirs: with a memory file set, the
// next run starts signed in to the services that were signed in (while their identity stays
// configured).
//
// Results may come from a thread of the service's own (deliver...): they are handed to the main
// thread and reach the listener in the next frame step.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace plugins {

// A player as a stand-in signs them in. Play Games calls firstName its account field "name" and
// email its "title".
struct TestIdentity {
  std::string id;
  std::string displayName;
  std::string firstName;
  std::string lastName;
  std::string email;
  bool isSet() const { return !id.empty(); }
};

// Simulated seconds until a stand-in answers a sign-in, and an API call.
inline constexpr float kSignInDelay = 1.0f;
inline constexpr float kApiDelay = 0.25f;

// --- Facebook -----------------------------------------------------------------------------------

class FacebookListener {
 public:
  virtual void onLogin(bool ok, const std::string& message) = 0;
  // tag: as given to api(); json: the Graph API's answer.
  virtual void onAPI(const std::string& tag, const std::string& json) = 0;
  virtual ~FacebookListener() = default;
};

class Facebook {
 public:
  static Facebook& instance();

  void setListener(FacebookListener* listener) { listener_ = listener; }
  void setTestIdentity(TestIdentity identity);
  const TestIdentity& testIdentity() const { return identity_; }

  void login(const std::vector<std::string>& readPermissions);
  void logout();
  bool isLoggedIn() const { return loggedIn_; }
  // A Graph API GET of `path` with `params` ("fields" = "id,name,..."); the answer comes to
  // onAPI with `tag`.
  void api(const std::string& path, const std::map<std::string, std::string>& params, const std::string& tag);

  // Where the service's results come in, from any thread.
  void deliverLogin(bool ok, const std::string& message);
  void deliverApi(const std::string& tag, const std::string& json);

  // The Graph answer for `path` as the stand-in's player sees it: the requested fields of "me"
  // while logged in, else a Graph error object.
  std::string graphAnswer(const std::string& path, const std::map<std::string, std::string>& params) const;

 private:
  friend void resetSocialStandIns();
  friend void setSignInMemoryFile(const std::string&);
  FacebookListener* listener_ = nullptr;
  TestIdentity identity_;
  bool loggedIn_ = false;
};

// --- Google Play Games --------------------------------------------------------------------------

class PlayGamesListener {
 public:
  virtual void onConnectionStatusChanged(int status) = 0;
  virtual ~PlayGamesListener() = default;
};

class PlayGames {
 public:
  static constexpr int kConnected = 1000;
  static constexpr int kDisconnected = 1001;
  static constexpr int kConnectionFailed = 1002;

  static PlayGames& instance();

  void setListener(PlayGamesListener* listener) { listener_ = listener; }
  void setTestIdentity(TestIdentity identity);
  const TestIdentity& testIdentity() const { return identity_; }

  // showUi: the service's own sign-in sheet (the stand-in has none to show).
  void signin(bool showUi);
  void signout();
  bool isSignedIn() const { return signedIn_; }
  // The signed-in player's id and account fields ("display_name", "name", "title"); empty when
  // signed out or unknown.
  std::string getPlayerId() const;
  std::string getPlayerAccountField(const std::string& field) const;

  void deliverConnectionStatus(int status);

 private:
  friend void resetSocialStandIns();
  friend void setSignInMemoryFile(const std::string&);
  PlayGamesListener* listener_ = nullptr;
  TestIdentity identity_;
  bool signedIn_ = false;
};

// --- Google sign-in (the Android activity's, on the desktop) ----------------------------------

class GoogleSignInStandIn {
 public:
  // The login type the activity reports for Google sign-in.
  static constexpr int kLoginType = 2;

  static GoogleSignInStandIn& instance();

  struct Results {
    std::function<void()> failed;
    std::function<void(const TestIdentity& user, int loginType)> user;
  };
  // Where the results go (the platform's two sign-in callbacks).
  void setResults(Results results) { results_ = std::move(results); }
  void setTestIdentity(TestIdentity identity);
  const TestIdentity& testIdentity() const { return identity_; }

  void signIn();
  void signOut();
  bool isSignedIn() const { return signedIn_; }
  // The signed-in user again, through the same result; a failure when signed out.
  void requestUserInformation();

 private:
  friend void resetSocialStandIns();
  friend void setSignInMemoryFile(const std::string&);
  Results results_;
  TestIdentity identity_;
  bool signedIn_ = false;
};

// --- all three --------------------------------------------------------------------------------

// The file that remembers which stand-ins are signed in; empty: nothing is remembered. Reading
// it restores the sign-ins whose identity is configured, so set the identities first.
void setSignInMemoryFile(const std::string& path);
// Tests: every stand-in signed out and without identity; answers still on their way are dropped;
// nothing remembered. Listeners and result handlers stay.
void resetSocialStandIns();

}  // namespace plugins
