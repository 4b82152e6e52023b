// A file as an editor left it: one statement per line, and a brace out of the style.
int suma(int a,int b) {
  return a+b;
}
