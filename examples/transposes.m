% Transposes in every position: after names, calls, brackets, braces, fields and other transposes.
a = [1 2 3];
b = [4 5 6];
x = magic(3);

c1 = a';
c2 = a.';
c3 = x(1)';
c4 = x(:, 1)';
c5 = [a' b'];
c6 = [a', b'];
c7 = [a;b]';
c8 = {a}';
c9 = a'';
c10 = a'.';
c11 = a' * b;
c12 = a * b';
c13 = (a + b)';
c14 = x'';
c15 = [a' b' a'];
c16 = x(1,:)' + x(:,1);

s.vals = [1 2 3];
c17 = s.vals';
c18 = s.vals.';
c19 = s(1).vals';

cc = {a, b};
c20 = cc{1}';
c21 = cc{2}.';

q = 'quote';          % a string, not a transpose
c22 = [q' q'];        % two transposed strings side by side
c23 = [a' ; b'];
c24 = a'*b';
c25 = 2';
c26 = pi';
c27 = x'\b';
c28 = a(end)';

disp(size(c5)); disp(size(c15)); disp(c26);
