// Filled in by the terminal back end.
