// Keeps the support library non-empty before its first source lands.
namespace test_support_keep {}
