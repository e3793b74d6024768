% a script
clear all; close all; clc
data = load('file.mat');
parfor i = 1:10
    r(i) = i^2;
end
spmd
    a = labindex;
end
A = [1 2
3 4];
B = A \ [1; 2];
C = A .* B';
D = {1, 'two', [3 4]};
if ~exist('x', 'var'), x = 5; end
for ii = [1 2 3], disp(ii), end
f = @() disp('hi');
f();
s = sprintf('%s', 'it''s');
x = 3; y = -x;
!echo hello
