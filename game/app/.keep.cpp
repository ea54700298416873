// Keeps the library non-empty before its first source lands.
namespace game_keep {}
