// The whole logic of the three programs linked into one program, as qzutil may need it: a class
// or function that two programs both defined in one namespace would make this link fail. It is
// built with everything and runs nothing.
int main() { return 0; }
