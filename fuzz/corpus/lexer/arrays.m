a = [1 2
3 4]; b = {a 's' f (1)};
format long g
x(1) = 2; a == b
