#include "app/desktop_sign_in.h"

#include "app/data_folder.h"
#include "platform/google_sign_in.h"
#include "plugins/social.h"

void connectDesktopSignIn(const BuildSettings& s, const std::filesystem::path& dataDir, ExtrasDesktopConfig& config) {
  using plugins::TestIdentity;
  plugins::Facebook::instance().setTestIdentity(TestIdentity{s.facebookTestId, s.facebookTestName,
                                                             s.facebookTestFirstName, s.facebookTestLastName,
                                                             s.facebookTestEmail});
  plugins::GoogleSignInStandIn::instance().setTestIdentity(TestIdentity{
      s.googleTestId, s.googleTestDisplayName, s.googleTestFirstName, s.googleTestLastName, s.googleTestEmail});
  // The title travels in the last slot, which holds the email for the other two services; there is
  // no last name to give.
  plugins::PlayGames::instance().setTestIdentity(
      TestIdentity{s.playGamesTestId, s.playGamesTestDisplayName, s.playGamesTestName, "", s.playGamesTestTitle});
  // Joining an empty folder with the name would give a relative path in the working directory, so
  // an empty string is passed instead.
  plugins::setSignInMemoryFile(dataDir.empty() ? std::string() : (dataDir / kSignInMemoryFileName).string());

  auto& google = plugins::GoogleSignInStandIn::instance();
  google.setResults({[] { onGoogleSignInFailed(); },
                     [](const plugins::TestIdentity& u, int loginType) {
                       onGoogleUserInformation(u.id, u.displayName, u.firstName, u.lastName, u.email, loginType);
                     }});
  // The hooks capture nothing and look the singleton up when called, so they may outlive this
  // function's arguments.
  config.google.signIn = [] { plugins::GoogleSignInStandIn::instance().signIn(); };
  config.google.signOut = [] { plugins::GoogleSignInStandIn::instance().signOut(); };
  config.google.requestUserInformation = [] { plugins::GoogleSignInStandIn::instance().requestUserInformation(); };
  config.google.isSignedIn = [] { return plugins::GoogleSignInStandIn::instance().isSignedIn(); };
}
