#include "shell/application.h"

int main() { bc::shell::run(); }
