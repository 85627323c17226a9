"""The pump simulation's modules; pump_sim.py is the program that starts them."""
