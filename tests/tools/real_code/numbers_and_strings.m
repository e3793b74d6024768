% Literals of every kind.
a = 1; b = 2.5; c = .5; d = 5.; e1 = 1e-3; e2 = 2.5E+10;
z1 = 3i; z2 = 2 + 4j; z3 = 1.5e2i; z4 = a*1i;
big = 2147483648; huge = 1e400; neg = -Inf; nn = NaN;
s1 = 'it''s';
s2 = 'double "quoted" string';
s3 = ['abc', 'def'];
s4 = ['line one'; 'line two'];
s5 = '';
s6 = char([]);
s7 = {'a', 'b', 'c'};
s8 = sprintf('%d%%\n', 50);
t = 'x''';
u = a';
w = [a' b'];
r = [1 -2];
r2 = [1 - 2];
r3 = [a -b];
r4 = [a - b];
r5 = [a' -b'];
r6 = [1, 2
      3, 4];
r7 = [1 2 ...
      3 4];
r8 = {1, 'two', ...
      [3 4]};
%{
A block comment that the lexer skips.
x = this is not code
%}
tr = [1 2 3]';
ctr = (1:3)';
m = [tr' ; ctr.'];
hexv = hex2dec('FF');
