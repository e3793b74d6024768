% Script with shell escapes, %#ok pragma comments and other pragma-style comments.
!echo building
!ls -l *.m
status = 0;

unused_value = 42; %#ok<NASGU>
list = [];
for i = 1:5
    list(end+1) = i; %#ok<AGROW>
end
eval('y = 3;'); %#ok<EVLCS>
x = y + 1; %#ok
%#function smooth_signal read_table

[~, idx] = max(list); %#ok<ASGLU>
result = inv(magic(3)) * [1; 2; 3]; %#ok<MINV>

if status ~= 0
    !echo failed
end
disp(x);
