% Numbers, constants, types and conversions.
a = 1e-3;
b = .5;
c = 3.;
d = 2i + 3j;
e = 1.5e+2i;
f = [1 -2 +3];
g = [1 - 2 + 3];
h = [a' b'];
k = [1, 2
     3, 4];
m = [1 2 ...
     3 4];
n = int8(-5);
p = uint16(65535) + 1;
q = intmax('int32');
r = double('A');
s = char([72 105]);
t = logical([1 0 2]);
u = true(2) & ~false(2);
v = 2^-3;
w = -a';
x = a.^-1;
y = ~isempty(f) && all(f ~= 0);
z = xor(true, false);
big = realmax;
small = eps(1);
nan_count = sum(isnan([NaN 1 nan]));
inf_test = isinf(-Inf);
cls = class(n);
is_int = isa(n, 'integer');
c64 = cast(3, 'int64');
bits = bitand(uint8(12), uint8(10));
hex = dec2hex(255);
bin = dec2bin(5, 8);
fixv = fix(-2.5);
rm = rem(-7, 3);
md = mod(-7, 3);
%{
A block comment between statements.
%}
disp([a b c real(d) imag(e) f g h k(:)' m double(n) double(p) double(q) r]);
disp(s); disp(t); disp(u); disp([v w x y z big small nan_count inf_test]);
disp(cls); disp([is_int double(c64) double(bits) fixv rm md]); disp(hex); disp(bin);
