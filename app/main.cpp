// The desktop runner: plays the game in a window, or headless for tests, bots and benchmarks.
int main(int argc, char** argv) { return 0; }
