-- A script that fails on purpose: the program must exit non-zero naming this line.
game.step(1)
game.fail("the gate did not open")
