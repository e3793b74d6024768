% Matrices written over several lines, with comments, continuations and blank rows.
A = [1 2 3
     4 5 6
     7 8 9];

B = [ 1, 0, 0 ;   % first row
      0, 1, 0 ;   % second row
      0, 0, 1 ];  % third row

C = [1 2 3 ...
     4 5 6];      % one row of six, joined by the continuation

weights = [0.25 ...  first weight, the rest of the line is ignored
           0.50 ...
           0.25];

D = [A; B
     C(1:3); C(4:6)];

E = [];
E(end+1, :) = [1 -2];      % binary minus would need a blank: this is two elements
E(end+1, :) = [1 - 2, 0];  % here the blank makes it one element
E(end+1, :) = [-1, +2];

mixed = [1e3, 2.5e-2, .5, 3.
         2 * 0, 1i, 2j, 4];

F = [ A(1,:)
      A(2,:) * 2
      % a comment line inside the matrix
      A(3,:) .^ 2 ];

labels = ['abc'; 'def'; 'ghi'];
names = {'alpha', 'beta'
         'gamma', 'delta'};
empty_cell = {};
nested = {1, 'two', [3 4 5], {6, {7}}};

total = sum(A(:)) + trace(B) + numel(C) + size(D, 1) + sum(weights);
fprintf('total = %g\n', total);
