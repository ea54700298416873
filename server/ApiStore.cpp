#include "server/ApiStore.h"

#include "server/SecureToken.h"

namespace server {

ApiStore::~ApiStore() = default;

ApiStore::NewUser ApiStore::issueUser() {
    // 57^8 ids make a clash rare; a few draws settle it. Ids leave out look-alike characters
    // (players copy them by eye); ids drawn before from all letters and digits stay valid.
    for (int attempt = 0; attempt < 16; ++attempt) {
        NewUser user{SecureToken::randomText(8, SecureToken::kIdAlphabet),
                     SecureToken::randomText(32)};
        if (createUser(user.id, SecureToken::sha256Hex(user.secret))) return user;
    }
    throw StoreError("could not draw an unused user id");
}

}  // namespace server
