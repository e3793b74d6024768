disp
disp.h
disp h