// Keeps the library non-empty before its first source lands.
namespace eng_desktop_app_keep {}
