// Keeps the library non-empty before its first source lands.
namespace eng_desktop_host_keep {}
